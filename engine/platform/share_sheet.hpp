#pragma once
// The desktop share sheet: the shared text (with the link and the file's path) goes to the
// clipboard, the share is recorded, and the game is told so it can show a notice.
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct ShareRecord {
    std::string filePath;  // empty for a text-only share
    std::string text;
    std::string subject;   // a link or title sent with the text
    bool copiedToClipboard = false;
};

class ShareSheet {
public:
    // Shares a file with a text. Fails (log line, no notice) when the file is missing or not a
    // regular file, or when the clipboard refuses the text while a display is up.
    static bool Share(const std::string& filePath, const std::string& text, const std::string& subject = "");
    // Shares text only.
    static bool ShareText(const std::string& text, const std::string& subject = "");

    // Runs on the main thread after each successful share (the game shows a toast).
    static void SetNoticeHandler(std::function<void(const ShareRecord&)> handler);
    static const std::vector<ShareRecord>& Shared();
    static void Reset();
};

}  // namespace qv
