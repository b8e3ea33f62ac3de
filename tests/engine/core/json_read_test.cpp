// Outside JSON text: every fault is one log line and no document, never an exception or a crash.
#include <gtest/gtest.h>

#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

using namespace qv;

namespace {

struct Case {
    const char* name;
    std::string text;
    const char* logged;  // null: the text reads
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

// Nested(2) gives [[]], so levels is the depth at the innermost bracket. The cases with kMaxDepth
// and kMaxDepth + 1 test both sides of the limit.
std::string Nested(int levels) { return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']'); }
// Entries(3) gives [0,0,0]. The first 0 is written before the loop, so an n below 1 would still
// give one entry.
std::string Entries(int n) {
    std::string s = "[0";
    for (int i = 1; i < n; ++i) s += ",0";
    return s + "]";
}

class JsonReadCases : public ::testing::TestWithParam<Case> {
    // The log is shared between cases, so it is emptied first; lines left by an earlier case would
    // upset the exact counts checked below.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

// The logged text of a case need only be a fragment of the message, since it is searched for
// inside the line, as is the name passed to Parse.
TEST_P(JsonReadCases, ReadsOrLogsOneLine) {
    const Case& c = GetParam();
    std::optional<nlohmann::json> doc;
    ASSERT_NO_THROW(doc = JsonRead::Parse(c.text, "case.json"));
    if (!c.logged) {
        EXPECT_TRUE(doc);
        EXPECT_TRUE(Log::Lines().empty());
        return;
    }
    EXPECT_FALSE(doc);
    // An assertion that ends the test, because the checks after it read Lines()[0], which an empty
    // log does not have.
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_NE(Log::Lines()[0].find("case.json"), std::string::npos) << Log::Lines()[0];
    EXPECT_NE(Log::Lines()[0].find(c.logged), std::string::npos) << Log::Lines()[0];
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonReadCases,
    ::testing::Values(Case{"Plain", R"({"a": [1, 2.5, "x"], "b": {"c": null}})", nullptr},
                      Case{"Escapes", R"({"a": "tab\t \u00e9 \" ]]]"})", nullptr},
                      Case{"BracketsInTextsDoNotNest", "[\"" + std::string(100000, '[') + "\"]", nullptr},
                      Case{"DeepestAllowed", Nested(JsonRead::kMaxDepth), nullptr},
                      Case{"MostEntriesAllowed", Entries(static_cast<int>(JsonRead::kMaxEntries)), nullptr},
                      Case{"NumberTooBig", R"({"duration": 1e999})", "not valid JSON"},
                      Case{"NegativeNumberTooBig", R"([-1e999])", "not valid JSON"},
                      Case{"Broken", R"({"a": )", "not valid JSON"},
                      Case{"Empty", "", "not valid JSON"},
                      Case{"NotUtf8", "[\"\xff\xfe\"]", "not valid JSON"},
                      Case{"TooDeep", Nested(100000), "nested deeper than 512 levels"},
                      Case{"OneTooDeep", Nested(JsonRead::kMaxDepth + 1), "nested deeper than"},
                      Case{"TooManyEntries", Entries(200000), "more than 50000 entries"},
                      Case{"TooManyFields", "{" + [] {
                          std::string s = "\"k0\":0";
                          for (int i = 1; i < 60000; ++i) s += ",\"k" + std::to_string(i) + "\":0";
                          return s;
                      }() + "}", "more than 50000 entries"},
                      // A repeated key keeps one value, but every one written is an entry.
                      Case{"TooManyRepeatedFields", "{" + [] {
                          // The finished object would hold the single field k, so a count taken
                          // from it would be 1 and miss the limit; the 60000 fields have to be
                          // counted as they are read.
                          std::string s = "\"k\":0";
                          for (int i = 1; i < 60000; ++i) s += ",\"k\":0";
                          return s;
                      }() + "}", "more than 50000 entries"}),
    [](const auto& info) { return std::string(info.param.name); });

// One text is read both ways: it fails without the flag and gives its value with it. The brackets
// inside the comments are unpaired with anything in the JSON and must not disturb the reading.
TEST(JsonRead, CommentsOnlyWhenAllowed) {
    Log::SetEcho(false);
    const std::string text = "// [[[ a note\n{\"a\": 1 /* ]]] */}";
    EXPECT_FALSE(JsonRead::Parse(text, "x"));
    auto doc = JsonRead::Parse(text, "x", true);
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"], 1);
    Log::SetEcho(true);
}

}  // namespace
