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

// The fault of text that breaks a limit, or "" when it keeps within them all.
std::string LimitFault(std::string_view text) {
    if (text.size() > JsonRead::kMaxBytes)
        return "is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(JsonRead::kMaxBytes) +
               " allowed";
    // One pass over the brackets outside texts and comments: entries are counted by their commas.
    std::vector<size_t> entries;
    entries.reserve(16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (entries.size() >= static_cast<size_t>(JsonRead::kMaxDepth))
                return "is nested deeper than " + std::to_string(JsonRead::kMaxDepth) + " levels";
            entries.push_back(1);
        } else if (c == ']' || c == '}') {
            if (!entries.empty()) entries.pop_back();
        } else if (c == ',' && !entries.empty()) {
            if (++entries.back() > JsonRead::kMaxEntries)
                return "has a list or object of more than " + std::to_string(JsonRead::kMaxEntries) + " entries";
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
    fault = LimitFault(text);
    if (!fault.empty()) {
        fault += "; not read";
        return std::nullopt;
    }
    // Plain text (all authored files) goes through the one-pass tree; the rest to the document
    // reader, which decides what it is.
    JsonTree tree;
    if (tree.Read(text)) return ToJson(tree, tree.root());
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
