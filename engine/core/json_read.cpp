#include "engine/core/json_read.hpp"

#include <vector>

#include "engine/core/json_tree.hpp"
#include "engine/core/log.hpp"

namespace qv {

namespace {

// The document of a tree read in the plain form: the same values, kinds and field order the
// document reader gives for that text, built without its tokenizer.
nlohmann::json ToJson(const JsonTree& tree, const JsonTree::Item& it) {
    using T = JsonTree::Type;
    switch (it.type) {
        case T::Null: return nullptr;
        case T::Bool: return it.boolean;
        case T::Integer: return static_cast<nlohmann::json::number_integer_t>(it.integer);
        case T::Unsigned: return static_cast<nlohmann::json::number_unsigned_t>(it.unsignedInt);
        case T::Float: return static_cast<nlohmann::json::number_float_t>(it.number);
        case T::String: return std::string(it.text);
        case T::Array: {
            nlohmann::json out = nlohmann::json::array();
            auto& list = out.get_ref<nlohmann::json::array_t&>();
            list.reserve(it.count);
            for (uint32_t i = 0; i < it.count; ++i) list.push_back(ToJson(tree, tree.item(it.first + i)));
            return out;
        }
        case T::Object: {
            nlohmann::json out = nlohmann::json::object();
            auto& fields = out.get_ref<nlohmann::json::object_t&>();
            for (uint32_t i = 0; i < it.count; ++i) {
                const JsonTree::Member& m = tree.member(it.first + i);
                fields.emplace_hint(fields.end(), std::string(m.key), ToJson(tree, tree.item(m.item)));
            }
            return out;
        }
    }
    return nullptr;
}

std::string SizeFault(size_t bytes) {
    return "is " + std::to_string(bytes) + " bytes, more than the " + std::to_string(JsonRead::kMaxBytes) + " allowed";
}
std::string DepthFault() { return "is nested deeper than " + std::to_string(JsonRead::kMaxDepth) + " levels"; }
std::string EntriesFault() {
    return "has a list or object of more than " + std::to_string(JsonRead::kMaxEntries) + " entries";
}

// The characters the pass over the brackets stops at; everything else is skipped in a tight loop.
struct Stops {
    bool at[256] = {};
    constexpr Stops() {
        for (unsigned char c : {'"', '/', '[', '{', ']', '}', ','}) at[c] = true;
    }
};
constexpr Stops kStops;

// The fault of text that breaks a limit, or "" when it keeps within them all.
std::string LimitFault(std::string_view text) {
    if (text.size() > JsonRead::kMaxBytes) return SizeFault(text.size());
    // One pass over the brackets outside texts and comments: entries are counted by their commas.
    std::vector<size_t> entries;
    entries.reserve(16);
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        while (i < n && !kStops.at[static_cast<unsigned char>(text[i])]) ++i;
        if (i == n) break;
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (entries.size() >= static_cast<size_t>(JsonRead::kMaxDepth)) return DepthFault();
            entries.push_back(1);
        } else if (c == ']' || c == '}') {
            if (!entries.empty()) entries.pop_back();
        } else if (c == ',' && !entries.empty()) {
            if (++entries.back() > JsonRead::kMaxEntries) return EntriesFault();
        }
    }
    return {};
}

}  // namespace

bool JsonRead::WithinLimits(std::string_view text, const std::string& where) {
    const std::string fault = LimitFault(text);
    if (!fault.empty()) Log::Error(where + " " + fault + "; not read");
    return fault.empty();
}

std::optional<nlohmann::json> JsonRead::Parse(std::string_view text, const std::string& where, bool comments) {
    std::string fault;
    std::optional<nlohmann::json> doc = ParseOrFault(text, fault, comments);
    if (!doc) Log::Error(where + " " + fault);
    return doc;
}

std::optional<nlohmann::json> JsonRead::ParseOrFault(std::string_view text, std::string& fault, bool comments) {
    // Plain text (all authored files) goes through the one-pass tree, which is checked against
    // the limits as it stands (it nests less deep than they allow, so only entries are left to
    // check); the rest is checked in a pass of its own and goes to the document reader, which
    // decides what it is.
    fault.clear();
    if (text.size() > kMaxBytes) fault = SizeFault(text.size());
    JsonTree tree;
    static_assert(JsonTree::kMaxDepth < kMaxDepth, "a tree the reader takes keeps within the depth limit");
    if (fault.empty() && tree.Read(text)) {
        if (tree.largestEntries() <= kMaxEntries) return ToJson(tree, tree.root());
        fault = EntriesFault();
    }
    if (fault.empty()) fault = LimitFault(text);
    if (!fault.empty()) {
        fault += "; not read";
        return std::nullopt;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false, comments);
        if (!doc.is_discarded()) return doc;
        // Once more with the reader's own account of the fault, for the log line.
        nlohmann::json again = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, comments);
        (void)again;
        fault = "is not valid JSON";
    } catch (const std::exception& e) {
        fault = std::string("is not valid JSON (") + e.what() + ")";
    }
    return std::nullopt;
}

}  // namespace qv
