// Loading the recipe files: good clips in, bad ones named in the log and left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_clip_library.hpp"
#include "engine/core/log.hpp"

using namespace qv;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Feeds recipes to AudioClipLibrary, either as JSON values through LoadJson or as files in a
// temporary folder through Load, and checks the count returned, the names held and the log. The
// log is shared by the whole process, so the fixture empties it and turns its echo off before each
// test, and turns the echo on again afterwards. LinesNaming counts the lines that mention a file,
// clip or field. Throughout, a bad recipe or file is expected to cost one log line and leave the
// good clips beside it loaded.
struct ClipLibraryTest : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("quiver-sounds-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        Log::SetEcho(true);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    int LinesNaming(const std::string& fragment) {
        int n = 0;
        // Adds one for each matching line, however often the fragment occurs in it.
        for (auto& l : Log::Lines()) n += l.find(fragment) != std::string::npos;
        return n;
    }
    fs::path folder;
};

// A brace list whose items are all pairs starting with a string becomes a JSON object; the extra
// braces around the voice make the array that holds it.
const json kGood = {{"name", "click"}, {"voices", {{{"wave", "square"}, {"freq", 1200}, {"duration", 0.03}}}}};

}  // namespace

TEST_F(ClipLibraryTest, ABadRecipeIsLoggedAndSkipped) {
    struct Bad {
        json recipe;
        // How the log refers to the recipe. One without a name goes by its place in the list,
        // counted from 1: "#2", since kGood comes first.
        const char* name;
        const char* why;
    };
    const Bad bad[] = {
        {{{"name", "wave"}, {"voices", {{{"wave", "organ"}, {"freq", 300}}}}}, "'wave'", "organ"},
        {{{"voices", {{{"freq", 300}}}}}, "#2", "name"},
        {{{"name", "neg"}, {"voices", {{{"freq", 300}, {"duration", -1}}}}}, "'neg'", "duration"},
        {{{"name", "empty"}}, "'empty'", "no voices"},
        {{{"name", "pitchless"}, {"voices", {{{"wave", "sine"}}}}}, "'pitchless'", "needs 'freq'"},
        {{{"name", "badnote"}, {"tracks", {{{"notes", "C4 Q9"}}}}}, "'badnote'", "Q9"},
        {{{"name", "tooloud"}, {"gain", 100}, {"voices", {{{"freq", 300}}}}}, "'tooloud'", "gain"},
        {{{"name", "typed"}, {"voices", {{{"freq", "fast"}}}}}, "'typed'", "fast"},
        {{{"name", "twopitch"}, {"voices", {{{"freq", 300}, {"note", "A4"}}}}}, "'twopitch'", "only one"},
        {{{"name", "forever"}, {"voices", {{{"freq", 300}, {"duration", 100000}}}}}, "'forever'", "duration"},
        {{{"name", "notes"}, {"tracks", {{{"notes", 5}}}}}, "'notes'", "notes"},
    };
    for (auto& b : bad) {
        AudioClipLibrary lib;
        // Cleared for each case, because exactly one line is expected below.
        Log::Clear();
        json doc = {{"clips", {kGood, b.recipe}}};
        EXPECT_EQ(lib.LoadJson(doc, "sfx.json"), 1) << b.recipe.dump();
        EXPECT_TRUE(lib.Has("click"));
        EXPECT_EQ(lib.size(), 1u);
        ASSERT_EQ(Log::Lines().size(), 1u) << b.recipe.dump();
        const std::string& line = Log::Lines().front();
        EXPECT_NE(line.find(b.name), std::string::npos) << line;
        EXPECT_NE(line.find("sfx.json"), std::string::npos) << line;
        EXPECT_NE(line.find(b.why), std::string::npos) << line;
    }
}

TEST_F(ClipLibraryTest, UnknownFieldsAreNamedButTheClipStillLoads) {
    AudioClipLibrary lib;
    json clip = kGood;
    // The key must stay misspelt: it is the unknown field the log has to name.
    clip["voices"][0]["enevlope"] = {{"attack", 0.1}};
    EXPECT_EQ(lib.LoadJson(clip, "ui.json"), 1);
    EXPECT_EQ(LinesNaming("'enevlope'"), 1);
}

TEST_F(ClipLibraryTest, AHostileFileIsOneLineAndTheOthersStillLoad) {
    // 100,000 levels of nesting once overflowed the stack; 200,000 entries took 43 s and a line each.
    Write("a_good.json", json::array({kGood}).dump());
    // The brackets balance, so depth is the only thing wrong with the array.
    Write("b_deep.json", "{\"clips\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
    std::string many = "[" + kGood.dump();
    // A good clip comes first, yet the file adds nothing to the total of 1 expected from Load: it
    // is refused whole, not entry by entry.
    for (int i = 0; i < 200000; ++i) many += ",{}";
    Write("c_many.json", many + "]");
    // 1e999 is too large for a double, so parsing the number already fails.
    Write("d_huge_number.json", R"([{"name": "x", "voices": [{"duration": 1e999}]}])");
    AudioClipLibrary lib;
    EXPECT_EQ(lib.Load(folder.string()), 1);
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"click"}));
    for (const char* f : {"b_deep.json", "c_many.json", "d_huge_number.json"}) EXPECT_EQ(LinesNaming(f), 1) << f;
}

TEST_F(ClipLibraryTest, LoadsEveryJsonFileOfAFolder) {
    // The three good files each use another accepted shape: an object with "clips", a bare array,
    // and a single clip.
    Write("a_effects.json", json{{"clips", {kGood, {{"name", "thud"}, {"voices", {{{"wave", "noise"}, {"duration", 0.1}}}}}}}}.dump());
    Write("b_music.json", json::array({{{"name", "tune"}, {"loop", true}, {"tempo", 240},
                                        {"tracks", {{{"notes", "C4 E4 G4 C5"}}}}}}).dump());
    Write("c_single.json", json{{"name", "ding"}, {"voices", {{{"note", "E6"}, {"duration", 0.2}}}}}.dump());
    Write("d_broken.json", "{ \"clips\": [ ");
    Write("notes.txt", "not a recipe");
    AudioClipLibrary lib;
    // Two clips, one and one; the broken file and the text file add none.
    EXPECT_EQ(lib.Load(folder.string()), 4);
    // In order of name, not of loading, which would put "ding" last.
    EXPECT_EQ(lib.Names(), (std::vector<std::string>{"click", "ding", "thud", "tune"}));
    EXPECT_EQ(LinesNaming("d_broken.json"), 1);
    EXPECT_EQ(LinesNaming("notes.txt"), 0);
    auto tune = lib.Get("tune");
    ASSERT_NE(tune, nullptr);
    // The music's length is known before its samples are made.
    EXPECT_FLOAT_EQ(tune->length(), 1.f);
    EXPECT_TRUE(tune->loop());
    // Samples may still be in the making after Load, so they are finished before being read. At
    // tempo 240 a beat is 0.25 s, so four notes make 1 s, or kFrequency mono samples.
    lib.FinishAll();
    EXPECT_TRUE(tune->ready());
    EXPECT_EQ(tune->samples().size(), size_t(AudioClip::kFrequency));
    EXPECT_GT(tune->Peak(), 1000);
    EXPECT_GT(lib.Get("thud")->Peak(), 1000);
}

TEST_F(ClipLibraryTest, AMissingClipIsNullAndLoggedOnce) {
    AudioClipLibrary lib;
    lib.LoadJson(kGood, "one.json");
    EXPECT_EQ(lib.Get("clik"), nullptr);
    EXPECT_EQ(lib.Get("clik"), nullptr);
    EXPECT_EQ(LinesNaming("'clik'"), 1);
    // A folder that does not exist gives 0 and one log line, not an exception.
    EXPECT_EQ(lib.Load((folder / "nowhere").string()), 0);
    EXPECT_EQ(LinesNaming("nowhere"), 1);
}

TEST_F(ClipLibraryTest, ALaterClipOfTheSameNameReplacesTheFirst) {
    AudioClipLibrary lib;
    lib.LoadJson(kGood, "one.json");
    json longer = kGood;
    longer["voices"][0]["duration"] = 0.5;
    lib.LoadJson(longer, "two.json");
    EXPECT_EQ(lib.size(), 1u);
    // The release comes on top of the 0.5 s duration, hence longer than 0.5; the first clip's
    // duration was only 0.03 s.
    EXPECT_GT(lib.Get("click")->length(), 0.5f);
    EXPECT_EQ(LinesNaming("replaces"), 1);
}
