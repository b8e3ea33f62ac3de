// The coin change with its count-up, and the upgrade record's start-up.
#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/ui/text.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

// A change is split into at most ten steps that add up to it. Each is a tenth of the change,
// rounded toward zero, and the last one also takes the remainder: 25 gives nine steps of 2 and
// then 25 - 18 = 7.
TEST(CoinChangeTest, CountUpSteps) {
    const std::vector<int> up25 = UIManager::CountUpSteps(25);
    ASSERT_EQ(up25.size(), 10u);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(up25[i], 2);
    EXPECT_EQ(up25[9], 7);
    const std::vector<int> down100 = UIManager::CountUpSteps(-100);
    ASSERT_EQ(down100.size(), 10u);
    for (int s : down100) EXPECT_EQ(s, -10);
    // A tenth of 3 rounds to zero, so a gain below ten counts up in ones instead.
    EXPECT_EQ(UIManager::CountUpSteps(3), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(UIManager::CountUpSteps(-5).empty()) << "a small charge is shown at once";
    EXPECT_TRUE(UIManager::CountUpSteps(0).empty());
    // A tenth of -13 rounds to -1; nine such steps make -9, so -4 is left for the last.
    EXPECT_EQ(UIManager::CountUpSteps(-13).back(), -4);
}

TEST(CoinChangeTest, BalanceAndKeysAtOnceCounterInSteps) {
    CombatScene arena;
    qv::Node* counter = arena.scene->CreateNode("GoldText");
    auto* text = counter->AddComponent<qv::Text>();
    arena.ui->goldTxtMainPanel = text;
    arena.gc->gold = 40;
    arena.gc->maxGold = 40;
    arena.ui->RunEffectGold(25);
    // Checked before any frame runs: the balance and both stored keys change inside the call, and
    // only the number on screen lags behind.
    EXPECT_EQ(arena.gc->gold, 65);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 65);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::maxGold, 0), 65);
    std::vector<int> shown;
    for (int i = 0; i < 60; ++i) {
        arena.Step(1);
        // Records changes only, so the frames between two steps add nothing. The list may open
        // with a value from before the first step, which is why just its last ten entries are
        // compared.
        if (shown.empty() || shown.back() != arena.ui->shownGold) shown.push_back(arena.ui->shownGold);
    }
    const std::vector<int> expect{42, 44, 46, 48, 50, 52, 54, 56, 58, 65};
    ASSERT_GE(shown.size(), expect.size());
    EXPECT_EQ(std::vector<int>(shown.end() - 10, shown.end()), expect);
    EXPECT_EQ(text->text, "65");
    // A charge of 5 goes through at once; a charge keeps the total ever gained.
    arena.ui->RunEffectGold(-5);
    EXPECT_EQ(text->text, "60");
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), 60);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::maxGold, 0), 65);
}

TEST(UpgradeManagerTest, LevelArraysAreExtendedNotReplaced) {
    std::vector<int> levels{2, 0, 5};
    // The result tells whether the array had to grow: true here for 3 to 6, false below for an
    // array already longer than asked.
    EXPECT_TRUE(UpgradeManager::FitLevels(levels, 6));
    EXPECT_EQ(levels, (std::vector<int>{2, 0, 5, 0, 0, 0}));
    EXPECT_FALSE(UpgradeManager::FitLevels(levels, 4));
    EXPECT_EQ(levels.size(), 6u) << "a longer array is kept as it is";

    CombatScene arena;  // its start-up ran on an empty profile
    const size_t bows = arena.gc->bows.size(), outfits = arena.gc->outfitOfPlayers.size();
    // The indexes 0 to 2 used below must exist, and the stored pair {3, 1} must be shorter than
    // the catalogue, or nothing would be extended.
    ASSERT_GT(bows, 3u);
    EXPECT_EQ(arena.upgrades->bowLevel, std::vector<int>(bows, 0));
    EXPECT_EQ(arena.upgrades->outfitLevel, std::vector<int>(outfits, 0));
    EXPECT_EQ(arena.upgrades->bowPiece, std::vector<int>(bows, 0));
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowLevel).size(), bows) << "stored full length";

    // A short stored array keeps its levels.
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowLevel, {3, 1});
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitLevel, {4});
    // Run again by hand to read the arrays just stored.
    arena.upgrades->Start();
    ASSERT_EQ(arena.upgrades->bowLevel.size(), bows);
    EXPECT_EQ(arena.upgrades->bowLevel[0], 3);
    EXPECT_EQ(arena.upgrades->bowLevel[1], 1);
    EXPECT_EQ(arena.upgrades->bowLevel[2], 0);
    EXPECT_EQ(arena.upgrades->outfitLevel[0], 4);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowLevel)[0], 3);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::outfitLevel).size(), outfits);
}

TEST(UpgradeManagerTest, UpgradeSpendsPiecesFromTheFront) {
    CombatScene arena;
    std::vector<int> copies{0, 4, 4, 1, 4, 4, 4};
    // The manager works through this pointer, so the upgrade edits the local list itself.
    arena.upgrades->bowUnlockeds = &copies;
    arena.upgrades->bowPiece[4] = 5;
    arena.upgrades->UpgradeBow(4);  // level 0 -> 1 costs 3
    EXPECT_EQ(arena.upgrades->bowLevel[4], 1);
    EXPECT_EQ(arena.upgrades->bowPiece[4], 2);
    // The first three 4s are gone, from indexes 1, 2 and 4. The other bows' entries and the last
    // two 4s keep their order, matching the 5 - 3 = 2 pieces left.
    EXPECT_EQ(copies, (std::vector<int>{0, 1, 4, 4}));
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowUnlocked), copies);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowLevel)[4], 1);
    arena.upgrades->UpgradeOutfit(0);
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::outfitLevel)[0], 1);
    arena.upgrades->UpgradeBow(999);  // logged, nothing changes
    EXPECT_EQ(arena.upgrades->bowLevel[4], 1);
}

}  // namespace
