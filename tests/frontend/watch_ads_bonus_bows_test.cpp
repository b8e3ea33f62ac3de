// The video ladder's bows of the day: the draw's rules per rung, the same five all day, and a
// damaged stored list drawn again; the authored rungs read as the built-in ladder.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/ui_manager.hpp"

namespace {

using G = GamePlayVariable;

// Covers the five bows of the day, one for each rung of the video ladder, from the draw to the
// panel that uses them. WatchAdsBonusRungs holds the rungs and draws the ids. UIManager keeps the
// day's list in PlayerPrefs, reads it back while it is valid and otherwise draws and stores a new
// one. The draw and the ladder file are tested without a scene. The fixture supplies a controller,
// a UI manager and an empty memory store for the tests of the stored list.
class LadderBows : public ::testing::Test {
protected:
    void SetUp() override {
        // A new memory store for each test, so the list one test leaves behind cannot count as
        // another's day.
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        // A fixed seed makes the draws the same on every run.
        qv::Random::InitState(11);
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        gc = scene->CreateNode("GameController")->AddComponent<GameController>();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        // Only the size is set. It makes 0 to 34 the valid ids, which the damaged-list cases below
        // depend on.
        gc->bows.resize(35);
    }
    std::unique_ptr<qv::Scene> scene;
    GameController* gc = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace

TEST(LadderBowsDraw, EachRungDrawsFromItsOwnBowsAndRungsTwoAndThreeDiffer) {
    // What 3000 days of draws gave each rung, against the sets the rungs draw from.
    const std::set<int> allowed[5] = {{0, 1, 2, 3, 4, 5}, {6, 7, 9, 10, 11}, {12, 13, 14, 15, 16},
                                      {12, 13, 14, 15, 16}, {18, 19, 20, 21, 23}};
    std::set<int> seen[5];
    qv::Random::InitState(3);
    for (int day = 0; day < 3000; ++day) {
        // A default-constructed object is the built-in ladder, so no file takes part in this test.
        const std::vector<int> ids = WatchAdsBonusRungs().DrawBows();
        ASSERT_EQ(ids.size(), 5u);
        for (int r = 0; r < 5; ++r) {
            // This catches an id outside the rung's set. The comparison after the loop catches the
            // opposite, an id of the set that never comes up. With at most six ids in a set, 3000
            // days leave practically no chance of missing one by luck.
            EXPECT_TRUE(allowed[r].count(ids[r])) << "rung " << r << " drew " << ids[r];
            seen[r].insert(ids[r]);
        }
        // Indexes 2 and 3 draw from the same set, 12 to 16, so without a rule of its own the draw
        // would sometimes give both the same bow.
        EXPECT_NE(ids[2], ids[3]) << "day " << day;
    }
    // Every bow of a rung's set comes up (8 and 22 never do: they are in no set).
    for (int r = 0; r < 5; ++r) EXPECT_EQ(seen[r], allowed[r]) << "rung " << r;
}

TEST(LadderBowsDraw, TheAuthoredRungsAreTheBuiltInLadder) {
    const WatchAdsBonusRungs authored = WatchAdsBonusRungs::LoadFrom(ContentFiles::Path("watch_ads_bonus.json"));
    // Default construction gives the values that a missing or unusable file falls back to, so the
    // two must not drift apart.
    const WatchAdsBonusRungs builtIn;
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(authored.rungs[r].bows, builtIn.rungs[r].bows) << r;
        EXPECT_EQ(authored.rungs[r].heal, builtIn.rungs[r].heal) << r;
        EXPECT_EQ(authored.rungs[r].shield, builtIn.rungs[r].shield) << r;
        EXPECT_EQ(authored.rungs[r].coins, builtIn.rungs[r].coins) << r;
        EXPECT_EQ(authored.rungs[r].lockText, builtIn.rungs[r].lockText) << r;
    }
    EXPECT_EQ(authored.recompenseCoins, 500);
    // The table the players were promised: heal, shield, coins per rung.
    const int table[5][3] = {{1, 0, 35}, {0, 1, 50}, {1, 1, 0}, {2, 2, 0}, {0, 3, 200}};
    // The file was compared with the built-in ladder above, so checking the built-in one against
    // the table covers both.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(builtIn.rungs[r].heal, table[r][0]);
        EXPECT_EQ(builtIn.rungs[r].shield, table[r][1]);
        EXPECT_EQ(builtIn.rungs[r].coins, table[r][2]);
    }
}

TEST(LadderBowsDraw, AFileWithoutFiveRungsReadsAsTheBuiltInLadder) {
    const std::string path = ::testing::TempDir() + "ladder_four_rungs.json";
    // The JSON is well formed and just one rung short. The stream is a temporary, so it is flushed
    // and closed at the end of this statement, before LoadFrom opens the file.
    std::ofstream(path) << R"({"rungs": [{"bows": [1]}, {"bows": [1]}, {"bows": [1]}, {"bows": [1]}]})";
    qv::Log::Clear();
    const WatchAdsBonusRungs read = WatchAdsBonusRungs::LoadFrom(path);
    // The file's first rung has the single bow 1, so finding the built-in list here shows that the
    // rung was not taken over.
    EXPECT_EQ(read.rungs[0].bows, WatchAdsBonusRungs().rungs[0].bows);
    EXPECT_TRUE(qv::Log::Contains("not a list of five"));
}

TEST_F(LadderBows, TheFirstOpeningOfADayDrawsAndStoresFiveAndLaterOnesReadThem) {
    // true means that a new list was drawn, false that the stored one was read.
    EXPECT_TRUE(ui->LoadBowsOfDayWatchAdsBonusPanel());
    const std::vector<int> day = ui->idBowBonusWatAdsBonusPanel;
    ASSERT_EQ(day.size(), 5u);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel), day);
    for (int again = 0; again < 3; ++again) {
        // Emptying the field forces the values to come from the store and not from what the last
        // call left in memory.
        ui->idBowBonusWatAdsBonusPanel.clear();
        EXPECT_FALSE(ui->LoadBowsOfDayWatchAdsBonusPanel());
        EXPECT_EQ(ui->idBowBonusWatAdsBonusPanel, day);
    }
    // The day step empties the list: the next opening draws a new day.
    PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {});
    EXPECT_TRUE(ui->LoadBowsOfDayWatchAdsBonusPanel());
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel).size(), 5u);
}

TEST_F(LadderBows, AStoredListThatIsNotFiveBowsIsDrawnAgainWithALogLine) {
    // Each list breaks a single rule. The lists of four and six hold valid ids and have only the
    // wrong length. The other two have five ids, one of them out of range: 35 is one past the last
    // id, 34.
    const struct {
        const char* name;
        std::vector<int> ids;
        const char* raw;  // a stored text instead of an array
    } cases[] = {
        {"four ids", {1, 6, 12, 13}, nullptr},
        {"six ids", {1, 6, 12, 13, 18, 19}, nullptr},
        {"an id past the catalogue", {1, 6, 12, 13, 35}, nullptr},
        {"a negative id", {1, -6, 12, 13, 18}, nullptr},
        {"not an array", {}, "not base64!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for every case, so the log line checked at the end belongs to this one.
        qv::Log::Clear();
        if (c.raw)
            qv::PlayerPrefs::SetString(G::idBowBonusWatAdsBonusPanel, c.raw);
        else
            PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, c.ids);
        EXPECT_TRUE(ui->LoadBowsOfDayWatchAdsBonusPanel());
        const std::vector<int> stored = PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel);
        EXPECT_TRUE(WatchAdsBonusRungs::IsValidBows(stored, 35));
        // The list in memory and the stored one must be the same, or the bows shown now would
        // differ from those read at the next opening.
        EXPECT_EQ(ui->idBowBonusWatAdsBonusPanel, stored);
        EXPECT_TRUE(qv::Log::Contains("IDBowBonusWatAdsBonusPanel") || qv::Log::Contains("video ladder"));
    }
}

TEST_F(LadderBows, TheCurrentRungsBowIsReadCheckedAndNoneWhenTheLadderIsSpent) {
    PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {2, 9, 13, 15, 20});
    // The count of watched videos is the index into the five: 0 gives 2, 2 gives 13 and 4 gives
    // 20. At 5 the ladder is spent, and that count and others outside 0 to 4 give -1.
    const struct {
        int count, bow;
    } cases[] = {{0, 2}, {2, 13}, {4, 20}, {5, -1}, {-1, -1}, {77, -1}};
    for (const auto& c : cases) {
        gc->countWatchAdsBonus = c.count;
        EXPECT_EQ(ui->BowOfCurrentRungWatchAdsBonusPanel(), c.bow) << "count " << c.count;
    }
    // A damaged list is drawn first: the rung's bow comes from the new day's five.
    PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {2, 9});
    gc->countWatchAdsBonus = 3;
    const int bow = ui->BowOfCurrentRungWatchAdsBonusPanel();
    // Index 3 draws from 12 to 16, so the bow must lie in that range whatever the seed gives.
    EXPECT_GE(bow, 12);
    EXPECT_LE(bow, 16);
    // Asking for one rung's bow also stored the whole new list, so a later call finds the same
    // bow.
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel)[3], bow);
}
