// Content files in the plain form are parsed through the one-pass tree, the rest by nlohmann's
// reader: both must give the same document, value kinds included.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/content_files.hpp"
#include "core_fixture.hpp"
#include "engine/core/json_tree.hpp"

namespace {

using nlohmann::json;

// Strict: nlohmann's == holds 1 and 1u (and 1.0) equal, the game's typed reads do not.
bool Same(const json& a, const json& b) {
    // Kinds are compared first: nlohmann reads 1 as unsigned, -1 as signed and 1e2 as a float, so
    // a 1 kept as a signed number fails here although the final == would accept it.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        // Objects keep their keys sorted, so both iterators walk in step whatever the order in the
        // text; the size check keeps j inside b.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (i.key() != j.key() || !Same(i.value(), j.value())) return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

class ContentFilesTest : public CoreTest {};

TEST_F(ContentFilesTest, EveryAuthoredFileParsesAsTheDocumentReaderReadsIt) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(ContentFiles::Path(""))) {
        if (e.path().extension() != ".json") continue;
        auto text = ContentFiles::ReadText(e.path().string());
        ASSERT_TRUE(text) << e.path();
        qv::JsonTree tree;
        // Checked apart from ParseJson, whose result would be equal even if a file had gone to the
        // other reader.
        EXPECT_TRUE(tree.Read(*text)) << e.path() << " is read in one pass";
        auto doc = ContentFiles::ParseJson(*text, e.path().string());
        ASSERT_TRUE(doc) << e.path();
        EXPECT_TRUE(Same(*doc, json::parse(*text))) << e.path();
        ++files;
    }
    // Without a minimum count, an empty content folder would pass with nothing compared.
    EXPECT_GE(files, 20);
}

TEST_F(ContentFilesTest, PlainAndOtherTextParseAlikeAndBrokenTextIsLogged) {
    // Covers both ends of the 64-bit integers, a repeated key (the last value wins) and an empty
    // key. The split literal after \x9F stops the following e from being read as another hex
    // digit.
    const char* texts[] = {
        R"({"b": [1, -1, 0, -0, 2.5, 1e2, 18446744073709551615, -9223372036854775808], "a": {"y": null, "x": true}})",
        R"({"k": 1, "k": "last", "K": [], "": {}})",
        "{\"name\": \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x93 \xD0\x9F\xD1\x80\xD0\xB8\"}",
        R"({"escaped": "tab\tquote\" \u00e9"})",
        R"([[[[{"deep": [[]]}]]]])",
    };
    for (const char* t : texts) {
        auto doc = ContentFiles::ParseJson(t, "case.json");
        ASSERT_TRUE(doc) << t;
        EXPECT_TRUE(Same(*doc, json::parse(t))) << t << "\n" << doc->dump();
    }
    qv::Log::Clear();
    for (const char* broken : {"{\"a\": }", "[1, 2", "{} x", "", "// only a comment\n{}"}) {
        EXPECT_FALSE(ContentFiles::ParseJson(broken, "broken.json")) << broken;
    }
    int lines = 0;
    // rfind at position 0 tests for a prefix, and each match adds 1: five broken texts, five
    // lines.
    for (const auto& l : qv::Log::Lines()) lines += l.rfind("broken.json is not valid JSON", 0) == 0;
    EXPECT_EQ(lines, 5);
}

}  // namespace
