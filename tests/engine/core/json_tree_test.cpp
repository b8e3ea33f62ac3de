// Plain JSON text is read through the compact tree and everything else through nlohmann's
// document: the two must give the same answer, value for value and kind for kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/json_tree.hpp"

using namespace qv;
using nlohmann::json;

namespace {

// Empty when the tree holds exactly the document's values, else where they part.
std::string Differs(const JsonTree& t, const JsonTree::Item& it, const json& j, const std::string& at) {
    using T = JsonTree::Type;
    // Compares doubles by their bit patterns, because == would accept 0.0 for -0.0 and hide a lost
    // sign.
    auto bits = [](double d) {
        uint64_t u;
        std::memcpy(&u, &d, sizeof u);
        return u;
    };
    switch (it.type) {
        case T::Null: return j.is_null() ? "" : at + ": null in the tree";
        case T::Bool: return j.is_boolean() && j.get<bool>() == it.boolean ? "" : at + ": bool";
        case T::Integer:
            // In nlohmann's library is_number_integer() is also true for unsigned values, so the
            // second test is needed to tell the kinds apart. Its parser stores 7 as unsigned and
            // -7 as signed, and the tree must do the same.
            return j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() == it.integer ? "" : at + ": integer";
        case T::Unsigned: return j.is_number_unsigned() && j.get<uint64_t>() == it.unsignedInt ? "" : at + ": unsigned";
        case T::Float: return j.is_number_float() && bits(j.get<double>()) == bits(it.number) ? "" : at + ": number";
        case T::String: return j.is_string() && j.get<std::string>() == it.text ? "" : at + ": text";
        case T::Array: {
            // The sizes are compared before the loop, so j[i] stays in range and extra elements on
            // either side count as a difference.
            if (!j.is_array() || j.size() != it.count) return at + ": list";
            // An array's elements lie side by side in the tree, from it.first on. The path grows
            // with each level, so a fault reads like root.o.a[2]: number.
            for (uint32_t i = 0; i < it.count; ++i)
                if (auto d = Differs(t, t.item(it.first + i), j[i], at + "[" + std::to_string(i) + "]"); !d.empty()) return d;
            return "";
        }
        case T::Object: {
            if (!j.is_object() || j.size() != it.count) return at + ": object";
            uint32_t i = 0;
            // The document iterates its keys in sorted order, and the tree's members are walked in
            // step with it, so they must be sorted the same way. For the keys b, a, B, ab, _, a
            // that order is B, _, a, ab, b: five members, as the repeated a counts once.
            for (auto jt = j.begin(); jt != j.end(); ++jt, ++i) {
                const JsonTree::Member& m = t.member(it.first + i);
                if (m.key != jt.key()) return at + ": key " + std::string(m.key) + " where the document has " + jt.key();
                // Unlike array elements, a member does not sit beside its value: it holds the key
                // and the index of the item, which is looked up separately.
                if (auto d = Differs(t, t.item(m.item), jt.value(), at + "." + jt.key()); !d.empty()) return d;
            }
            return "";
        }
    }
    return at + ": unknown";
}

}  // namespace

// Each text goes to both readers. The tree may decline a text, but whatever it accepts must be
// valid for the document reader too and give equal values.
TEST(JsonTree, HoldsTheDocumentsValuesOrLeavesTheTextToIt) {
    struct Case {
        const char* what;
        std::string text;
        bool plain;  // the tree must read it (the fast path must not be lost on ordinary files)
    };
    // Two levels past the tree's limit, with every bracket closed, so depth is the only reason to
    // decline it.
    const std::string deep = std::string(JsonTree::kMaxDepth + 2, '[') + std::string(JsonTree::kMaxDepth + 2, ']');
    const Case cases[] = {
        {"every kind of value", R"({"o": {"a": [1, -2, 3.5, "x", true, false, null, [], {}]}, "s": ""})", true},
        {"fields sorted, the last of a repeated key kept", R"({"b": 1, "a": 2, "B": 3, "ab": 4, "_": 5, "a": {"z": 6}})", true},
        {"nested repeats", R"([{"k": 1, "k": [1, 2], "j": 0}, {"k": {"k": 1, "k": 2}}])", true},
        {"texts in any script", "{\"dash\": \"a \xE2\x80\x93 b\", \"de\": \"Gr\xC3\xBC\xC3\x9F" "e\", \"ru\": \"\xD0\x9F\xD1\x80\xD0\xB8\", \"emoji\": \"\xF0\x9F\x98\x80\"}", true},
        {"whole numbers", "[0, -0, 7, -7, 123456789012345678, -123456789012345678]", true},
        {"other numbers", "[0.1, -0.25, 1e3, 1E-3, 2.5e+2, 3.4028235e38, 1.17549435e-38, 1e-300, 0.30000000000000004, 16777217.0]", true},
        {"white space of every kind", " \t\r\n{ \"a\" :\n[ 1 ,\t2 ] }\r\n ", true},
        {"a plain text at the top", "\"panel\"", true},
        {"comments", "// a panel\n{\"a\": 1 /* one */}", false},
        {"escapes", R"({"a": "say \"hi\"\n", "b": "\u00e9"})", false},
        {"a byte-order mark", "\xEF\xBB\xBF{}", false},
        {"a long whole number", "[1234567890123456789]", false},
        {"a number too big for a double", "[1e400]", false},
        {"nesting beyond the tree's depth", deep, false},
        {"broken: missing value", R"({"a": })", false},
        {"broken: trailing comma", "[1, 2,]", false},
        {"broken: no colon", R"({"a" 1})", false},
        {"broken: leading zero", "[01]", false},
        {"broken: bare point", "[1.]", false},
        {"broken: bare exponent", "[1e]", false},
        {"broken: point first", "[.5]", false},
        {"broken: a control character in a text", "[\"a\x01\"]", false},
        {"broken: overlong UTF-8", "[\"\xC0\x80\"]", false},
        {"broken: lone continuation byte", "[\"\x80\"]", false},
        {"broken: encoded surrogate", "[\"\xED\xA0\x80\"]", false},
        {"broken: beyond U+10FFFF", "[\"\xF4\x90\x80\x80\"]", false},
        {"broken: cut short", R"({"a": [1, 2)", false},
        {"broken: more after the value", "{} {}", false},
        {"broken: nothing", "", false},
        {"broken: bad word", "[nul]", false},
        {"broken: unclosed text", "[\"abc", false},
    };
    for (const auto& c : cases) {
        JsonTree t;
        const bool read = t.Read(c.text);
        // Checked in one direction only: with plain false the tree is still free to read the text,
        // and its result is then compared like the others.
        if (c.plain) {
            EXPECT_TRUE(read) << c.what;
        }
        // The arguments mean no callback, no exceptions and comments ignored. A broken text
        // therefore gives a discarded value, which is tested below, instead of throwing.
        json doc = json::parse(c.text, nullptr, false, true);
        if (!read) continue;
        ASSERT_FALSE(doc.is_discarded()) << c.what << ": the tree read text the document reader rejects";
        EXPECT_EQ(Differs(t, t.root(), doc, "root"), "") << c.what;
    }
    // Reading again starts afresh.
    JsonTree t;
    ASSERT_TRUE(t.Read(R"({"a": [1, 2, 3]})"));
    // The same tree is read into twice; the field a from the first text must be gone afterwards,
    // and Field reports an absent key as null.
    ASSERT_TRUE(t.Read(R"({"b": true})"));
    ASSERT_NE(t.Field(t.root(), "b"), nullptr);
    EXPECT_EQ(t.Field(t.root(), "a"), nullptr);
    EXPECT_TRUE(t.Field(t.root(), "b")->boolean);
}

