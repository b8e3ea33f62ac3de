#pragma once
// Web addresses: which ones the game may fetch or open, and how they appear in the log.
#include <string>

namespace qv {

struct Url {
    // True for a well-formed http or https address with a host. `normalized` receives the
    // address as libcurl re-assembles it; `reason` why it was refused.
    static bool IsWeb(const std::string& url, std::string* normalized = nullptr, std::string* reason = nullptr);
    // Lower-case scheme ("https", "file", "javascript"), empty when there is none.
    static std::string Scheme(const std::string& url);
    // The address without user info, query and fragment: safe to write to a log.
    static std::string ForLog(const std::string& url);
    // The last "/"-separated part of the path, without query or fragment ("" for "https://a/").
    static std::string LastPart(const std::string& url);
};

}  // namespace qv
