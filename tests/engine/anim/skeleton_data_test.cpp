/*
 * Feeds the skeleton loader good, damaged and missing input and checks both the returned pointer
 * and the log, since a refusal is a null result plus a message. Parse takes text, Load takes a
 * path, and Get takes a bare name and goes through a cache that PreloadAll can fill from a worker.
 * The log and that cache are shared by the whole process, so tests clear them before relying on
 * what they hold. Echo is switched off around expected errors and back on afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "anim_fixture.hpp"
#include "engine/anim/skeleton_data.hpp"
#include "engine/core/log.hpp"

using namespace qv;

namespace {

// One damaged document: what labels the trace, json is the full text given to Parse, and logged is
// a piece of the message that must appear.
struct BadCase {
    const char* what;
    std::string json;
    const char* logged;
};

// Changes only the first match, so from must be long enough to pick out the intended place. A
// missing match is reported as a failure; otherwise an edited fixture would leave the text
// undamaged and the case would test nothing.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "fixture has no \"" << from << "\"";
        return s;
    }
    return s.replace(at, from.size(), to);
}

TEST(SkeletonDataTest, AnAuthoredFileWithANumberTooBigIsRejectedNotThrown) {
    // One 1e999 in the gift box once threw out of the game.
    std::ifstream in(std::string(QUIVER_CONTENT_DIR) + "/anim/giftbox.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string good = ss.str();
    // The untouched text must load first, so that the later refusal can only come from the one
    // changed number.
    ASSERT_TRUE(SkeletonData::Parse(good, "giftbox.json"));
    const size_t at = good.find("\"duration\"");
    ASSERT_NE(at, std::string::npos);
    std::string bad = good;
    // The value runs from just after the colon to the next comma or closing brace. In a text like
    // "duration": 1.2, the piece " 1.2" becomes " 1e999", which is well-formed JSON but larger
    // than a double can hold.
    const size_t value = bad.find(':', at) + 1;
    bad.replace(value, bad.find_first_of(",}", value) - value, " 1e999");
    Log::SetEcho(false);
    Log::Clear();
    std::shared_ptr<const SkeletonData> d;
    // The assignment sits inside the macro so the result can be checked afterwards; if Parse
    // throws, d stays null and this line reports it.
    EXPECT_NO_THROW(d = SkeletonData::Parse(bad, "giftbox.json"));
    EXPECT_FALSE(d);
    EXPECT_TRUE(Log::Contains("giftbox.json is not valid JSON"));
    Log::SetEcho(true);
}

TEST(SkeletonDataTest, TheFixtureLoadsWithEverythingIndexed) {
    auto d = anim_test::ArmData();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->name, "arm");
    EXPECT_EQ(d->bones.size(), 4u);
    EXPECT_EQ(d->slots.size(), 5u);
    EXPECT_EQ(d->skins.front().name, "default");
    // An alias yields the very same Animation object, not a copy, so the pointers are equal.
    EXPECT_EQ(d->FindAnimation("attack"), d->FindAnimation("raise"));
    EXPECT_FLOAT_EQ(d->FindAnimation("raise")->duration, 1.f);
    // Mix times have a direction: wave to raise takes 0.5 s, while raise to wave gives 0.
    EXPECT_FLOAT_EQ(d->GetMix(d->FindAnimation("wave"), d->FindAnimation("raise")), 0.5f);
    EXPECT_FLOAT_EQ(d->GetMix(d->FindAnimation("raise"), d->FindAnimation("wave")), 0.f);
    EXPECT_EQ(d->FindSkin("knight")->attachmentCount(), 1);
}

TEST(SkeletonDataTest, BadDataIsLoggedAndRejected) {
    const std::string good = anim_test::kArmJson;
    // Apart from the first two, each case makes one replacement in the good fixture, so its
    // message can be traced to that fault. For example, the "keys backwards" case puts a key at
    // 0.5 after one at 1, and "bad colour" cuts six hex digits to four.
    const BadCase cases[] = {
        {"not json", "{ \"bones\": [ ", "not valid JSON"},
        {"not an object", "[1, 2]", "must hold one object"},
        {"no bones", Replace(good, R"("bones": [)", R"("bonez": [)"), "at least one bone"},
        {"parent after child", Replace(good, R"("parent": "upper")", R"("parent": "head")"), "is not a bone listed before it"},
        {"two roots", Replace(good, R"({"name": "head", "parent": "root", "y": 20})", R"({"name": "head", "y": 20})"),
         "only the first bone may have no parent"},
        {"duplicate bone", Replace(good, R"("name": "head", "parent")", R"("name": "hand", "parent")"), "two bones have this name"},
        {"slot on no bone", Replace(good, R"("bone": "hand", "attachment")", R"("bone": "paw", "attachment")"),
         "bone \"paw\" does not exist"},
        {"setup attachment missing", Replace(good, R"("attachment": "fist")", R"("attachment": "palm")"),
         "no skin has its attachment \"palm\""},
        {"bad type", Replace(good, R"({"type": "circle", "radius": 1})", R"({"type": "blob"})"), "unknown attachment type \"blob\""},
        {"short polygon", Replace(good, "[[0, 0], [2, 0], [2, 2], [0, 2]]", "[[0, 0], [2, 0]]"), "at least 3 points"},
        {"bad colour", Replace(good, "#ff0000", "#ff00"), "is not #rrggbb"},
        {"skin slot", Replace(good, R"("hat": {"hat")", R"("cap": {"hat")"), "skins.knight.cap: no such slot"},
        {"timeline bone", Replace(good, R"("bones": {"upper": {"rotate": [{"time": 0, "angle": 0}, )",
                                  R"("bones": {"uper": {"rotate": [{"time": 0, "angle": 0}, )"),
         "animations.raise.bones.uper: no such bone"},
        {"key order", Replace(good, R"({"time": 1, "angle": 90}]}},
      "slots")", R"({"time": -1, "angle": 90}]}},
      "slots")"), "must not be negative"},
        {"keys backwards", Replace(good, R"([{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 4, "y": -2}])",
                                   R"([{"time": 1, "x": 0, "y": 0}, {"time": 0.5, "x": 4, "y": -2}])"),
         "keys are not in time order"},
        {"undeclared event", Replace(good, R"("name": "release"})", R"("name": "relase"})"), "is not declared"},
        {"bad curve", Replace(good, R"("curve": "stepped")", R"("curve": "bouncy")"), "curve \"bouncy\""},
        {"alias to nothing", Replace(good, R"("attack": "raise")", R"("attack": "rise")"), "animation \"rise\" does not exist"},
        {"keyed missing attachment", Replace(good, R"("name": "open"})", R"("name": "opened"})"),
         "no skin has attachment \"opened\""},
        {"wrong kind", Replace(good, R"("x": 10, "rotation": 90)", R"("x": "ten", "rotation": 90)"), "\"x\" must be a number"},
    };
    Log::SetEcho(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a message left by an earlier case could satisfy the checks of this one.
        Log::Clear();
        EXPECT_EQ(SkeletonData::Parse(c.json, "bad.json"), nullptr);
        // Prints the first logged line when the expected text is absent; front() on an empty list
        // would be undefined, hence the test.
        EXPECT_TRUE(Log::Contains(c.logged)) << (Log::Lines().empty() ? "" : Log::Lines().front());
        EXPECT_TRUE(Log::Contains("anim: bad.json"));
        EXPECT_TRUE(Log::Contains("rejected") || Log::Contains("not valid JSON"));
    }
    Log::SetEcho(true);
}

TEST(SkeletonDataTest, FilesAndNamesThatCannotBeLoaded) {
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_EQ(SkeletonData::Load("/nonexistent/skeleton.json"), nullptr);
    EXPECT_TRUE(Log::Contains("cannot be opened"));
    // Get wants a plain name, so separators, spaces and an empty name are refused as names. That
    // holds even for anim/character, although Get("character") succeeds.
    for (const char* name : {"../settings", "anim/character", "", "a b"}) {
        Log::Clear();
        EXPECT_EQ(SkeletonData::Get(name), nullptr) << name;
        EXPECT_TRUE(Log::Contains("is not a skeleton name")) << name;
    }
    // A well-formed name with no skeleton behind it passes the name check but still gives null.
    EXPECT_EQ(SkeletonData::Get("no_such_skeleton"), nullptr);
    Log::SetEcho(true);
}

// The start-up reads the skeletons on a worker while a Get of the game's own may come at once:
// either way each is read once, and it is what the file says.
TEST(SkeletonDataTest, APreloadGivesTheSameSkeletonsAsTheFilesWhenAskedAtOnceOrLater) {
    Log::Clear();
    for (bool waitFirst : {false, true}) {
        SCOPED_TRACE(waitFirst ? "asked after the preload" : "asked while it runs");
        // Empties the cache so the second pass really loads again instead of finding the first
        // pass's skeletons.
        SkeletonData::ClearCache();
        SkeletonData::PreloadAll();
        if (waitFirst) SkeletonData::WaitForPreload();
        auto character = SkeletonData::Get("character");
        auto giftbox = SkeletonData::Get("giftbox");
        ASSERT_TRUE(character);
        ASSERT_TRUE(giftbox);
        // Lets the worker finish before asking again, so a late result that replaced the cached
        // object would show up. In the second pass the wait has already happened, and calling it
        // again must simply return.
        SkeletonData::WaitForPreload();
        EXPECT_EQ(SkeletonData::Get("character"), character);  // one reading, kept
        EXPECT_EQ(SkeletonData::Get("giftbox"), giftbox);
        // Load reads the file without the cache, giving a separate object to compare with; hence
        // the pointers differ while the contents agree.
        auto file = SkeletonData::Load(character->source);
        ASSERT_TRUE(file);
        EXPECT_NE(file, character);
        EXPECT_EQ(character->bones.size(), file->bones.size());
        EXPECT_EQ(character->slots.size(), file->slots.size());
        EXPECT_EQ(character->animations.size(), file->animations.size());
        EXPECT_EQ(character->skins.size(), file->skins.size());
        // back() below needs at least one animation.
        ASSERT_FALSE(character->animations.empty());
        EXPECT_EQ(character->animations.back().name, file->animations.back().name);
    }
    // Cleared while a preload may still run: it is waited for, and what comes next is read anew.
    auto before = SkeletonData::Get("character");
    // The pointer in before keeps the old skeleton alive, so a new one can't land at the same
    // address and the inequality below proves a fresh reading.
    SkeletonData::PreloadAll();
    SkeletonData::ClearCache();
    auto after = SkeletonData::Get("character");
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    // Covers both passes and the clearing above, as the log was last emptied at the start. front()
    // is evaluated only when the check fails, when there is a line to show.
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();
}

}  // namespace
