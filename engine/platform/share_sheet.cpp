/*
 * Joins the parts of a share into one block of clipboard text, records the share and calls the
 * notice handler. Both entry points turn away unusable input first and then meet in Deliver, which
 * does the clipboard, record and notice steps in that order. The records and the handler sit in
 * one static without a lock, so calls belong on one thread.
 */
#include "engine/platform/share_sheet.hpp"

#include <SDL2/SDL.h>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/file_store.hpp"

namespace qv {
namespace {

struct State {
    std::function<void(const ShareRecord&)> notice;
    std::vector<ShareRecord> shared;
};

State& S() {
    static State s;
    return s;
}

bool Deliver(ShareRecord record) {
    std::string clip = record.text;
    // The line break goes in only when something precedes it: text "Hi", subject "L" and path "/a"
    // give "Hi\nL\n/a", while an empty text gives "L\n/a".
    if (!record.subject.empty()) clip += (clip.empty() ? "" : "\n") + record.subject;
    if (!record.filePath.empty()) clip += (clip.empty() ? "" : "\n") + record.filePath;
    // The clipboard needs SDL's video subsystem; headless runs have none and only record.
    if (!Application::headless && SDL_WasInit(SDL_INIT_VIDEO)) {
        // A refusal returns before the push below, so a failed share leaves no record and no
        // notice.
        if (SDL_SetClipboardText(clip.c_str()) != 0) {
            Log::Warning(std::string("share: the clipboard refused the text: ") + SDL_GetError());
            return false;
        }
        // Must be set before the push, because the list stores a copy.
        record.copiedToClipboard = true;
    }
    auto& s = S();
    s.shared.push_back(record);
    Log::Info(record.filePath.empty() ? "share: text" : "share: " + record.filePath);
    if (s.notice) {
        auto notice = s.notice;  // the handler may replace itself
        notice(s.shared.back());
    }
    return true;
}

}  // namespace

bool ShareSheet::Share(const std::string& filePath, const std::string& text, const std::string& subject) {
    if (!FileStore::Exists(filePath)) {
        Log::Warning("share: no file to share at \"" + filePath + "\"");
        return false;
    }
    return Deliver(ShareRecord{filePath, text, subject, false});
}

bool ShareSheet::ShareText(const std::string& text, const std::string& subject) {
    if (text.empty() && subject.empty()) {
        Log::Warning("share: nothing to share");
        return false;
    }
    return Deliver(ShareRecord{"", text, subject, false});
}

void ShareSheet::SetNoticeHandler(std::function<void(const ShareRecord&)> handler) { S().notice = std::move(handler); }
const std::vector<ShareRecord>& ShareSheet::Shared() { return S().shared; }

void ShareSheet::Reset() {
    auto& s = S();
    s.notice = nullptr;
    s.shared.clear();
}

}  // namespace qv
