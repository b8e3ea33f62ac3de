// The black list's run: its length, its targets by level and bow group, the index the boss of a
// level is taken from, and the start-up's loading of the stored targets.
#include <gtest/gtest.h>

#include <memory>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "frontend/black_list_draw.hpp"
#include "match/ui_manager.hpp"

namespace {

BowGroups Groups() {
    BowGroups g;
    g.bow1 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    g.bow2Discrete = {10, 11, 12};
    g.bow2Together = {13, 14};
    g.bow3Discrete = {15, 16, 17};
    g.bow3Together = {18, 19, 20, 21};
    return g;
}

class BlackListScene : public ::testing::Test {
protected:
    void SetUp() override {
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        gc = scene->CreateNode("GameController")->AddComponent<GameController>();
        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        const BowGroups g = Groups();
        gc->bow1 = g.bow1;
        gc->bow2Discrete = g.bow2Discrete;
        gc->bow2Together = g.bow2Together;
        gc->bow3Discrete = g.bow3Discrete;
        gc->bow3Together = g.bow3Together;
    }
    std::unique_ptr<qv::Scene> scene;
    GameController* gc = nullptr;
    UIManager* ui = nullptr;
};

}  // namespace

TEST(BlackListDraw, ARunHasThreeFourOrFiveTargets) {
    const struct {
        int level, n;
    } cases[] = {{1, 3}, {9, 3}, {10, 4}, {21, 4}, {22, 5}, {300, 5}};
    for (const auto& c : cases) {
        const BlackListDraw::Run run = BlackListDraw::Draw(c.level, Groups());
        EXPECT_EQ(BlackListDraw::RunLength(c.level), c.n);
        EXPECT_EQ(run.startLv, c.level);
        EXPECT_EQ(run.endLv, c.level + c.n - 1) << c.level;
        EXPECT_EQ(run.bows.size(), static_cast<size_t>(c.n));
        EXPECT_EQ(run.outfits.size(), static_cast<size_t>(c.n));
    }
}

TEST(BlackListDraw, BowGroupsGoByBandsOfEighteenLevels) {
    const BowGroups g = Groups();
    EXPECT_EQ(BlackListDraw::BowGroup(1, g), g.bow1);
    EXPECT_EQ(BlackListDraw::BowGroup(17, g), g.bow1);
    EXPECT_EQ(BlackListDraw::BowGroup(18, g), g.bow2Discrete);
    EXPECT_EQ(BlackListDraw::BowGroup(35, g), g.bow2Discrete);
    EXPECT_EQ(BlackListDraw::BowGroup(36, g), (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(BlackListDraw::BowGroup(53, g), (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(BlackListDraw::BowGroup(54, g), g.bow3Together);
    EXPECT_EQ(BlackListDraw::BowGroup(900, g), g.bow3Together);
}

TEST(BlackListDraw, EachTargetDependsOnlyOnItsLevel) {
    // Level 5: bow1 entries 4, 5, 6 and outfits 4, 5, 6.
    const BlackListDraw::Run five = BlackListDraw::Draw(5, Groups());
    EXPECT_EQ(five.bows, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(five.outfits, (std::vector<int>{4, 5, 6}));
    // Level 40 uses the joined bow2Together + bow3Discrete list: entries 39..43 mod 5.
    const BlackListDraw::Run forty = BlackListDraw::Draw(40, Groups());
    EXPECT_EQ(forty.bows, (std::vector<int>{17, 13, 14, 15, 16}));
    EXPECT_EQ(forty.outfits, (std::vector<int>{39 % 18, 40 % 18, 41 % 18, 42 % 18, 43 % 18}));
    // Wrapping: bow1 has ten entries, outfits go round at 18.
    const BlackListDraw::Run late = BlackListDraw::Draw(17, Groups());
    EXPECT_EQ(late.bows.front(), 16 % 10);
    EXPECT_EQ(late.outfits, (std::vector<int>{16, 17, 0, 1}));
    // A redrawn run agrees with the old one on the levels they share.
    const BlackListDraw::Run a = BlackListDraw::Draw(11, Groups()), b = BlackListDraw::Draw(12, Groups());
    EXPECT_EQ(a.bows[1], b.bows[0]);
    EXPECT_EQ(a.outfits[1], b.outfits[0]);
}

TEST(BlackListDraw, AnEmptyGroupGivesBowZero) {
    BowGroups g = Groups();
    g.bow3Together.clear();
    const BlackListDraw::Run run = BlackListDraw::Draw(60, g);
    EXPECT_EQ(run.bows, (std::vector<int>(5, 0)));
}

TEST(BlackListDraw, TheBossOfALevelIsItsEntryInTheRun) {
    // A run of levels 10 to 14: the boss of level 12 is entry 2; past the end it wraps.
    EXPECT_EQ(UIManager::BlackListIndex(12, 10, 14), 2);
    EXPECT_EQ(UIManager::BlackListIndex(10, 10, 14), 0);
    EXPECT_EQ(UIManager::BlackListIndex(14, 10, 14), 4);
    EXPECT_EQ(UIManager::BlackListIndex(15, 10, 14), 0);
}

TEST_F(BlackListScene, RandomBlackListStoresTheRunAtOnce) {
    gc->level = 12;
    BlackListDraw::RandomBlackList(*gc, ui);
    EXPECT_EQ(gc->startLv, 12);
    EXPECT_EQ(gc->endLv, 15);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::startLv), 12);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::endLv), 15);
    const BlackListDraw::Run want = BlackListDraw::Draw(12, Groups());
    EXPECT_EQ(ui->bowBlackLists, want.bows);
    EXPECT_EQ(ui->outfitBlackLists, want.outfits);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowBoss), want.bows);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::outfitBoss), want.outfits);
}

TEST_F(BlackListScene, StartUpKeepsARunStillBeingPlayedAndRedrawsOthers) {
    // A run of levels 10 to 13 being played at level 12 is kept as stored.
    gc->level = 12;
    gc->startLv = 10;
    gc->endLv = 13;
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowBoss, {3, 4, 5, 6});
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitBoss, {9, 10, 11, 12});
    BlackListDraw::LoadBlackLists(*gc, *ui);
    EXPECT_EQ(ui->bowBlackLists, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(ui->outfitBlackLists, (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(gc->startLv, 10);

    // The game was closed before the completion panel: the run is passed, a new one starts here.
    gc->level = 14;
    BlackListDraw::LoadBlackLists(*gc, *ui);
    EXPECT_EQ(gc->startLv, 14);
    EXPECT_EQ(gc->endLv, 17);
    EXPECT_EQ(ui->bowBlackLists, BlackListDraw::Draw(14, Groups()).bows);

    // A fresh profile has no targets.
    qv::PlayerPrefs::DeleteKey(GamePlayVariable::bowBoss);
    gc->level = 1;
    gc->startLv = gc->endLv = 0;
    BlackListDraw::LoadBlackLists(*gc, *ui);
    EXPECT_EQ(gc->startLv, 1);
    EXPECT_EQ(gc->endLv, 3);
    EXPECT_EQ(ui->bowBlackLists.size(), 3u);
}

TEST_F(BlackListScene, DamagedTargetListsAreRedrawnWithALogLine) {
    gc->level = 11;
    gc->startLv = 10;
    gc->endLv = 13;
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowBoss, {3, 4});  // two targets for four levels
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitBoss, {9, 10, 11, 12});
    BlackListDraw::LoadBlackLists(*gc, *ui);
    EXPECT_TRUE(qv::Log::Contains("do not match levels 10 to 13"));
    EXPECT_EQ(gc->startLv, 11);
    EXPECT_EQ(ui->bowBlackLists.size(), 4u);
    EXPECT_EQ(ui->outfitBlackLists.size(), 4u);
    // A stored value that is not an array reads as empty and draws a run too.
    qv::PlayerPrefs::SetString(GamePlayVariable::bowBoss, "not base64!");
    gc->startLv = gc->endLv = 11 + 3;
    gc->level = 12;
    BlackListDraw::LoadBlackLists(*gc, *ui);
    EXPECT_EQ(gc->startLv, 12);
}

TEST_F(BlackListScene, TheInterfacesOwnOperationsWorkOnTheSceneState) {
    ASSERT_EQ(GameController::instance, gc);
    gc->level = 22;
    ui->RandomBlackList();
    EXPECT_EQ(gc->startLv, 22);
    EXPECT_EQ(gc->endLv, 26);
    EXPECT_EQ(ui->bowBlackLists.size(), 5u);
    ui->bowBlackLists.clear();
    ui->outfitBlackLists.clear();
    ui->LoadBlackLists();  // the stored run is read back as it is
    EXPECT_EQ(ui->bowBlackLists, BlackListDraw::Draw(22, Groups()).bows);
    EXPECT_EQ(gc->startLv, 22);
}
