#pragma once
// The one way outside JSON text (content files, settings, answers from the network) becomes a
// document. Every fault is one log line and no document: text that is not JSON, a number the
// document cannot hold (1e999), text nested deeper than kMaxDepth, a list or object of more than
// kMaxEntries entries, or more than kMaxBytes. The limits are far above anything authored and
// keep a hostile file from overflowing the stack (copies of a document recurse) or running for
// minutes and logging a line per entry.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

struct JsonRead {
    static constexpr int kMaxDepth = 512;
    static constexpr size_t kMaxEntries = 50000;
    static constexpr size_t kMaxBytes = 16u << 20;

    // The document, or null with one line naming `where`. `comments`: // and /* */ are allowed.
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& where, bool comments = false);
    // The same, but the fault ("is not valid JSON (...)", "is nested deeper than ...") is written
    // to `fault` and not logged: for a caller whose own one line says what was lost.
    static std::optional<nlohmann::json> ParseOrFault(std::string_view text, std::string& fault, bool comments = false);
    // The limits alone: false (with one line naming `where`) when the text breaks one of them.
    static bool WithinLimits(std::string_view text, const std::string& where);
};

}  // namespace qv
