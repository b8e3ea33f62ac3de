// The main menu: what the game opens on, the start-up's reading of the profile (bad values
// included), the mode buttons, the backgrounds, the badges and the rating prompt's rule.
#include "frontend/main_menu_scene.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/render/shape_art.hpp"

namespace {

// Level and gold go through the setup's own fields, while the best score is written by the
// callback, which runs after them but still before the game state loads. Each text checked below
// therefore comes from a stored value and not from a default.
TEST(MainMenuStart, TheGameOpensOnTheMainPanelWithTheProfilesTexts) {
    MenuScene::Setup s;
    s.level = 7;
    s.gold = 120;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::bestScore, 42); };
    MenuScene m(s);
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->bgMainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->bgInGame.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->modeCampainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->mode2PlayerPanel.get()));
    EXPECT_EQ(m.gc->stateGame, StateGame::StartGame);
    m.StepSeconds(3.f);
    // Nothing starts a match by itself.
    EXPECT_EQ(m.gc->stateGame, StateGame::StartGame);
    // A started campaign level puts at least two children in this container, so an empty one shows
    // that no fighter was spawned during the three seconds.
    EXPECT_TRUE(m.arena.characterTF->children().empty());

    EXPECT_EQ(m.TextAt(MenuScene::Main("Record/levelTxtMainPanel")), "Level 7");
    EXPECT_EQ(m.TextAt(MenuScene::Main("Record/bestScoreTxtMainPanel")), "Best: 42");
    EXPECT_EQ(m.ui->goldTxtMainPanel->text, "120");
    EXPECT_EQ(m.TextAt(MenuScene::Main("Modes/modeCampain/Label")), "Campaign");
    EXPECT_EQ(m.TextAt(MenuScene::Main("Modes/mode2Player/Label")), "2 Players");
}

// The stored bow list may hold the same number several times, and each copy counts as one piece.
// In {3, 3, 5, 3} the number 3 stands three times, so bowPiece[3] is 3; 5 stands once and gives 1;
// 4 is absent and gives 0. The outfit list is read back just as it was stored.
TEST(MainMenuStart, BowCopiesBecomePiecesAndOutfitsAndTargetsAreRead) {
    MenuScene::Setup s;
    s.profile = [] {
        PrefsArrayStore::SetIntArray(GamePlayVariable::bowUnlocked, {3, 3, 5, 3});
        PrefsArrayStore::SetIntArray(GamePlayVariable::outfitUnlocked, {2, 4});
    };
    MenuScene m(s);
    EXPECT_EQ(m.ui->bowUnlockeds, (std::vector<int>{3, 3, 5, 3}));
    EXPECT_EQ(m.ui->outfitUnlockeds, (std::vector<int>{2, 4}));
    UpgradeManager* um = UpgradeManager::instance;
    ASSERT_NE(um, nullptr);
    // The reads below go up to index 5, so a shorter vector has to stop the test here.
    ASSERT_GT(um->bowPiece.size(), 5u);
    EXPECT_EQ(um->bowPiece[3], 3);
    EXPECT_EQ(um->bowPiece[5], 1);
    EXPECT_EQ(um->bowPiece[4], 0);
    // No black list was stored: a run is drawn and stored.
    EXPECT_FALSE(m.ui->bowBlackLists.empty());
    EXPECT_EQ(PrefsArrayStore::GetIntArray(GamePlayVariable::bowBoss), m.ui->bowBlackLists);
}

// Two kinds of bad value are covered: strings that do not decode to an int array, and a plain int
// under a key that should hold an array. Each must read as an empty list without stopping the
// start-up, and the log must name the two keys that held bad strings.
TEST(MainMenuStart, StoredListsThatAreNotIntArraysReadAsEmptyAndTheGameStarts) {
    MenuScene::Setup s;
    s.profile = [] {
        qv::PlayerPrefs::SetString(GamePlayVariable::bowUnlocked, "not an array");
        qv::PlayerPrefs::SetString(GamePlayVariable::bowBoss, "%%%");
        qv::PlayerPrefs::SetInt(GamePlayVariable::outfitBoss, 12);
    };
    MenuScene m(s);
    EXPECT_TRUE(qv::Log::Contains("BowUnlocked"));
    EXPECT_TRUE(qv::Log::Contains("BowBoss"));
    EXPECT_TRUE(m.ui->bowUnlockeds.empty());
    for (int p : UpgradeManager::instance->bowPiece) EXPECT_EQ(p, 0);
    // The black list is drawn afresh and the menu works.
    EXPECT_FALSE(m.ui->bowBlackLists.empty());
    // One list was spoiled by a bad string and the other by a value of the wrong type, yet both
    // must be drawn to the same length.
    EXPECT_EQ(m.ui->bowBlackLists.size(), m.ui->outfitBlackLists.size());
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
    // Starting a match from here shows that the rest of the start-up also ran after the bad reads.
    m.Tap(MenuScene::Main("Modes/modeCampain"));
    EXPECT_EQ(m.gc->stateGame, StateGame::RunningGame);
}

// The campaign button leads to Mode::Endless, so code that asks for the campaign has to test for
// that value. The default setup stores level 1, which is where the "Level 1" text at the end comes
// from.
TEST(MainMenuStart, CampaignButtonStartsTheLevel) {
    MenuScene m;
    m.Tap(MenuScene::Main("Modes/modeCampain"));
    EXPECT_EQ(m.gc->stateGame, StateGame::RunningGame);
    EXPECT_EQ(m.gc->modePlay, Mode::Endless);
    EXPECT_FALSE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->bgMainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->bgInGame.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->modeCampainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->item.get()));
    ASSERT_NE(m.manager->player1.get(), nullptr);
    EXPECT_GE(m.arena.characterTF->children().size(), 2u);
    EXPECT_EQ(m.ui->levelTxtModeCampainPanel->text, "Level 1");
}

// Unlike the campaign, a two-player match hides both the gold panel and the item panel, and it
// needs both players to be present as soon as the button is tapped.
TEST(MainMenuStart, TwoPlayerButtonStartsAMatch) {
    MenuScene m;
    m.Tap(MenuScene::Main("Modes/mode2Player"));
    EXPECT_EQ(m.gc->stateGame, StateGame::RunningGame);
    EXPECT_EQ(m.gc->modePlay, Mode::PvP);
    EXPECT_TRUE(m.gc->isPlayMode2Player);
    EXPECT_FALSE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->mode2PlayerPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->goldPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->item.get()));
    ASSERT_NE(m.manager->player1.get(), nullptr);
    ASSERT_NE(m.manager->player2.get(), nullptr);
    EXPECT_EQ(m.ui->scorePlayer1TxtMode2Player->text, "0");
    EXPECT_EQ(m.ui->scorePlayer2TxtMode2Player->text, "0");
}

TEST(MainMenuStart, SettingsAndMoreGamesButtons) {
    MenuScene m;
    m.Tap(MenuScene::Main("SettingBtn"));
    EXPECT_FALSE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_TRUE(MenuScene::Shown(m.ui->settingPanel.get()));
    // The menu's background stays behind the settings.
    EXPECT_TRUE(MenuScene::Shown(m.ui->bgMainPanel.get()));
    m.Tap(MenuScene::Settings("ok"));
    EXPECT_TRUE(MenuScene::Shown(m.ui->mainPanel.get()));
    EXPECT_FALSE(MenuScene::Shown(m.ui->settingPanel.get()));

    m.Tap(MenuScene::Main("iconVormel"));
    // This must stop the test on failure, because back() on an empty list is undefined. A size of
    // exactly one also shows that nothing before the tap opened a link.
    ASSERT_EQ(qv::UrlOpener::Opened().size(), 1u);
    EXPECT_EQ(qv::UrlOpener::Opened().back(), qv::Settings::MoreGamesUrl());
}

// The same index picks an entry from bg and one from cloud2, and ChangeBGInGame must apply it to
// the menu and the arena alike. The menu's image holds the shapes themselves, so it is compared by
// their number; the arena's image holds the picture's name, so it is compared by name.
TEST(MainMenuStart, TheRunsBackgroundShowsOnTheMenuAndInTheMatch) {
    for (int r : {0, 2}) {
        MenuScene m;
        m.gc->rdBG = r;
        m.ui->ChangeBGInGame();
        const auto& name = m.gc->bg[static_cast<size_t>(r)];
        const auto picture = qv::ShapeArtLibrary::Get(name);
        // An empty picture would let the size comparison below pass against an image that was
        // never filled.
        ASSERT_FALSE(picture->empty()) << name;
        EXPECT_EQ(m.ui->bgImgMainPanel->art.size(), picture->size()) << name;
        EXPECT_EQ(m.arena.bgImg->art, name);
        const auto cloud = qv::ShapeArtLibrary::Get(m.gc->cloud2[static_cast<size_t>(r)]);
        ASSERT_EQ(m.ui->cloudImg1.size(), m.ui->cloudImg2.size());
        // With no clouds the loop below would check nothing and still pass.
        ASSERT_FALSE(m.ui->cloudImg2.empty());
        for (const auto& c : m.ui->cloudImg2) EXPECT_EQ(c->art.size(), cloud->size());
    }
}

// The badge needs two things at once: an owned outfit, and more gold than its next upgrade costs.
// Outfit ids start at 1 while the arrays start at 0, so owning id 1 goes with index 0 in both
// outfitOfPlayers and outfitLevel.
TEST(MainMenuStart, OutfitBadgeShowsWhenAnOwnedOutfitsUpgradeIsAffordable) {
    MenuScene m;
    ASSERT_FALSE(m.gc->outfitOfPlayers.empty());
    const int cost = m.gc->outfitOfPlayers[0].costUpgrade;
    m.ui->outfitUnlockeds = {1};
    UpgradeManager::instance->outfitLevel.assign(m.gc->outfitOfPlayers.size(), 0);
    UpgradeManager::instance->outfitLevel[0] = 2;
    m.gc->gold = 4 * cost;  // the price at level 2 is 4 x cost, and must be strictly less
    EXPECT_FALSE(m.ui->SetNoticeOutfitStorePanel());
    m.gc->gold = 4 * cost + 1;
    EXPECT_TRUE(m.ui->SetNoticeOutfitStorePanel());
    // The gold is still one above the price, so only the missing ownership can turn the badge off
    // here.
    m.ui->outfitUnlockeds = {};
    EXPECT_FALSE(m.ui->SetNoticeOutfitStorePanel());
}

TEST(MainMenuRatePrompt, OpensOnTheFifthMatchEndOnlyWhenNoEarnedOutfitWaits) {
    MenuScene m;
    ASSERT_NE(m.ui->ratePanel.get(), nullptr);
    m.gc->countPlay = 5;
    // Two days played: the first outfit's mission is complete.
    qv::PlayerPrefs::SetInt(GamePlayVariable::day, 2);
    // Back from the settings runs the outfit check: an outfit is announced, so no prompt.
    m.Tap(MenuScene::Main("SettingBtn"));
    m.Tap(MenuScene::Settings("ok"));
    EXPECT_EQ(m.ui->newOutfits, std::vector<int>{1});
    EXPECT_FALSE(MenuScene::Shown(m.ui->ratePanel.get()));
    // The prompt that gave way to the outfit must not use up the run's single showing, or the
    // later return to the menu could not open it.
    EXPECT_FALSE(m.gc->isShowRatePanel);
    // The outfit announced, a later return to the menu with countPlay still 5 opens it.
    m.ui->PressedNoThankGetNewWeaponPanel();
    ASSERT_TRUE(m.ui->newOutfits.empty());
    m.Tap(MenuScene::Main("SettingBtn"));
    m.Tap(MenuScene::Settings("ok"));
    EXPECT_TRUE(MenuScene::Shown(m.ui->ratePanel.get()));
    EXPECT_TRUE(m.gc->isShowRatePanel);
    // At most once a run.
    UIManager::SetShown(m.ui->ratePanel, false);
    // The panel was hidden by hand and countPlay is still 5, so only the isShowRatePanel flag can
    // keep it closed.
    m.ui->OpenRatePanelIfDue();
    EXPECT_FALSE(MenuScene::Shown(m.ui->ratePanel.get()));
}

// The prompt is due at a count of exactly 5, so the counts on both sides, 4 and 6, must leave it
// closed, and a stored rating closes it even at 5.
TEST(MainMenuRatePrompt, NeverForAPlayerWhoRatedOrOnOtherMatchCounts) {
    struct Case {
        int countPlay, isRate;
        bool opens;
    } cases[] = {{5, 0, true}, {5, 1, false}, {4, 0, false}, {6, 0, false}, {1, 0, false}};
    for (const auto& c : cases) {
        MenuScene::Setup s;
        s.profile = [&c] { qv::PlayerPrefs::SetInt(GamePlayVariable::isRate, c.isRate); };
        // Each case gets its own scene because an opened prompt sets isShowRatePanel. In a shared
        // scene the first case would keep all the later ones closed, whatever their values.
        MenuScene m(s);
        m.gc->countPlay = c.countPlay;
        m.ui->OpenRatePanelIfDue();
        EXPECT_EQ(MenuScene::Shown(m.ui->ratePanel.get()), c.opens) << "countPlay " << c.countPlay << " IsRate " << c.isRate;
    }
}

}  // namespace
