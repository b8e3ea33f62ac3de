// Esc on the whole game: into and out of a campaign match's pause, off the video ladder's panels
// one at a time, off every other menu panel as with its own close button, and out of the game
// from the bare main panel at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "frontend/bow_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"
#include "support/game_harness.hpp"
#include "support/profile_days.hpp"
#include "core/prefs_array_store.hpp"

namespace {

void PressEsc() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

TEST(EscKey, PausesAndResumesACampaignMatchThenLeavesFromTheMainPanelAtOnce) {
    GameHarness::Options o;
    o.profile = [] {
        qv::PlayerPrefs::SetInt("IsPlayTutorial", 1);
        ProfileDays::TodayBegun();
    };
    GameHarness game(o);
    ASSERT_TRUE(game.started());
    game.StepFrames(5);
    ASSERT_TRUE(game.Tap("modeCampain"));
    game.StepSeconds(1.f);
    UIManager* ui = UIManager::instance;
    ASSERT_EQ(GameController::instance->stateGame, StateGame::RunningGame);
    PressEsc();
    game.StepFrames(1);
    EXPECT_TRUE(ui->isPause);
    const float time = qv::Time::time;
    game.StepFrames(30);
    EXPECT_FLOAT_EQ(qv::Time::time, time);
    PressEsc();
    game.StepFrames(1);
    EXPECT_FALSE(ui->isPause);
    game.StepFrames(2);
    EXPECT_GT(qv::Time::time, time);

    // Menu from the pause, then Esc on the main panel: the run ends in the frame it is seen,
    // with nothing more drawn or waited for.
    PressEsc();
    game.StepFrames(1);
    ASSERT_TRUE(game.Tap("menuPause"));
    game.StepFrames(2);
    ASSERT_EQ(GameController::instance->stateGame, StateGame::StartGame);
    PressEsc();
    const long frames = qv::Time::frameCount;
    EXPECT_FALSE(game.app().Step());
    EXPECT_EQ(qv::Time::frameCount, frames);
}

TEST(EscKey, ClosesTheVideoLaddersPanelsOneAtATimeBeforeLeavingTheGame) {
    // A new day opens the ladder over the menu; the player is past level 1 and has not had the
    // compensation gift yet.
    GameHarness::Options o;
    o.profile = [] {
        qv::PlayerPrefs::SetInt("IsPlayTutorial", 1);
        // Past the first start, so its defaults do not put the level back to 1.
        qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, 4);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 0);
    };
    GameHarness game(o);
    ASSERT_TRUE(game.started());
    game.StepFrames(5);
    UIManager* ui = UIManager::instance;
    ASSERT_TRUE(UIManager::IsShown(ui->watchAdsBonusPanel));
    game.StepSeconds(1.1f);  // the first video loads
    ASSERT_TRUE(game.Tap("raycastWatchAdsBonusPanel"));
    // The video plays to its end (15 s) and pays.
    ASSERT_TRUE(game.StepUntil([&] { return UIManager::IsShown(ui->getVideoRewardPanel); }, 20.f));
    const int gold = qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0);

    // The reward panel closes as with No thanks: the ladder is back on the next rung.
    PressEsc();
    EXPECT_TRUE(game.app().Step());
    game.StepFrames(1);
    EXPECT_FALSE(UIManager::IsShown(ui->getVideoRewardPanel));
    ASSERT_TRUE(UIManager::IsShown(ui->watchAdsBonusPanel));
    EXPECT_EQ(ui->curBonusWatAdsBonusPanel, 1);
    // The ladder closes; the compensation check offers the gift.
    PressEsc();
    EXPECT_TRUE(game.app().Step());
    game.StepFrames(1);
    EXPECT_FALSE(UIManager::IsShown(ui->watchAdsBonusPanel));
    ASSERT_TRUE(UIManager::IsShown(ui->recompensePanel));
    // The gift's panel has only OK: Esc takes the gift.
    PressEsc();
    EXPECT_TRUE(game.app().Step());
    game.StepFrames(1);
    EXPECT_FALSE(UIManager::IsShown(ui->recompensePanel));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::isReceiveRecompense, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0), gold + 500);
    EXPECT_EQ(GameController::instance->stateGame, StateGame::StartGame);
    // Nothing of the ladder is up any more: Esc leaves the game.
    PressEsc();
    EXPECT_FALSE(game.app().Step());
}

// ---------------------------------------------------------------- every other menu panel

using G = GamePlayVariable;

UIManager& Ui() { return *UIManager::instance; }
DailyBonusManager& Daily() { return *DailyBonusManager::instance; }
int StoredGold() { return qv::PlayerPrefs::GetInt(G::gold, 0); }

bool OpenBowStore(GameHarness&) {
    Ui().PressedBowStoreBtnMainPanel();
    return true;
}
bool OpenBowDetails(GameHarness& g) {
    OpenBowStore(g);
    Ui().PressedInfoBtnBowStorePanel();
    return true;
}
bool OpenNewBow(GameHarness& g) {
    OpenBowStore(g);
    if (Ui().bowUI.size() < 3 || !Ui().bowUI[2]) return false;
    Ui().GetBowUnlockBowStorePanel(*Ui().bowUI[2]);
    return true;
}
bool OpenOutfitStore(GameHarness&) {
    Ui().PressedOutFitBtnMainPanel();
    return true;
}
bool OpenOutfitDetails(GameHarness& g) {
    OpenOutfitStore(g);
    Ui().PressedInfoBtnOutfitPanel();
    return true;
}
bool OpenMissions(GameHarness&) {
    Daily().PressedBtnMissionMainPanel();
    return true;
}
bool OpenBigGift(GameHarness& g) {
    // Ten claimed rows (the profile's) of a hundred points each reach the board's gift.
    for (auto& day : Daily().missionListAsset.dataMissions)
        for (auto& row : day.mission) row.score = 100;
    OpenMissions(g);
    Daily().PressedRewardButton();
    return true;
}
bool OpenBlackList(GameHarness&) {
    Ui().PressedBlackListBtnMainPanel();
    return true;
}
bool OpenCalendar(GameHarness&) {
    // No gift taken yet: the check offers day 1.
    qv::PlayerPrefs::SetInt(G::isFirstGetGift, 0);
    Daily().UpdateDateData();
    return true;
}
bool CalendarOkUp(GameHarness& g) {
    return g.StepUntil([] { return Daily().okBtn && UIManager::IsShown(Daily().okBtn->node()); }, 2.f);
}
bool OpenCompletion(GameHarness&) {
    // The last level of the run 10 to 13 was won.
    GameController::instance->level = 14;
    Ui().OnCompleteBlackListPanel(true);
    return true;
}
bool CompletionBackUp(GameHarness& g) {
    // The wheel stops, the trade is refused, the prize's own panels close: Back comes in.
    if (!g.StepUntil([] { return UIManager::IsShown(Ui().tradeCompleteBlackList); }, 10.f)) return false;
    Ui().PressedNoTrade();
    g.StepSeconds(0.3f);
    if (UIManager::IsShown(Ui().getNewWeaponPanel)) Ui().PressedNoThankGetNewWeaponPanel();
    return g.StepUntil([] { return UIManager::IsShown(Ui().backCompleteBlackList) && !UIManager::IsShown(Ui().EffectGoldGiftPanel); },
                       5.f);
}

bool OpenRewardPanel(GameHarness&) {
    // The amount was stored by whatever earned it; the panel only shows it.
    Ui().ShowPaidRewardPanel(40);
    return true;
}
bool OpenRatePanel(GameHarness&) {
    Ui().OpenRatePanel();
    return true;
}

qv::Node* MainPanel() { return Ui().mainPanel.get(); }
qv::Node* BowStore() { return Ui().bowStorePanel.get(); }
qv::Node* OutfitStore() { return Ui().outfitPanel.get(); }

struct EscCase {
    const char* name;
    bool (*open)(GameHarness&);
    qv::Node* (*panel)();
    qv::Node* (*under)();  // what Esc leaves shown
    // Set for a panel whose way out is not up yet when it opens: Esc does nothing until this
    // brings it in.
    bool (*wayOutUp)(GameHarness&);
    int pays;  // coins the Esc stores, as its OK/claim button does
};

const EscCase kEscCases[] = {
    {"RewardPanelEndsAtOnce", OpenRewardPanel, [] { return Ui().EffectGoldGiftPanel.get(); }, MainPanel, nullptr, 0},
    {"RatePromptIsLater", OpenRatePanel, [] { return Ui().ratePanel.get(); }, MainPanel, nullptr, 0},
    {"NewWeaponIsNoThanks", OpenNewBow, [] { return Ui().getNewWeaponPanel.get(); }, BowStore, nullptr, 0},
    {"BowDetails", OpenBowDetails, [] { return Ui().infoCharBowStorePanel.get(); }, BowStore, nullptr, 0},
    {"BowStore", OpenBowStore, BowStore, MainPanel, nullptr, 0},
    {"OutfitMissionDetails", OpenOutfitDetails, [] { return Ui().infoCharOutfitPanel.get(); }, OutfitStore, nullptr, 0},
    {"OutfitStore", OpenOutfitStore, OutfitStore, MainPanel, nullptr, 0},
    {"MissionPanel", OpenMissions, [] { return Daily().dailyMissionPanel.get(); }, MainPanel, nullptr, 0},
    {"MissionBigGiftIsClaimed", OpenBigGift, [] { return Daily().GetGiftDailyMissionPanel.get(); }, MainPanel, nullptr, 5000},
    {"BlackList", OpenBlackList, [] { return Ui().blackListPanel.get(); }, MainPanel, nullptr, 0},
    {"CalendarIsOkOnceOkIsUp", OpenCalendar, [] { return Daily().dailyBonusPanel.get(); }, MainPanel, CalendarOkUp, 50},
    {"BlackListCompletionOnlyOnceBackIsUp", OpenCompletion, [] { return Ui().completeBlackListPanel.get(); }, MainPanel,
     CompletionBackUp, 0},
};

TEST(EscKey, ClosesEachMenuPanelAsItsOwnButtonDoesAndLeavesOnlyFromTheBareMainPanel) {
    // A day already begun (no ladder), inside the black list's run 10 to 13, ten mission rows
    // claimed on the first week's board.
    GameHarness::Options o;
    o.profile = [] {
        qv::PlayerPrefs::SetInt("IsPlayTutorial", 1);
        qv::PlayerPrefs::SetInt(G::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(G::level, 13);
        ProfileDays::TodayBegun();
        qv::PlayerPrefs::SetInt(G::startLv, 10);
        qv::PlayerPrefs::SetInt(G::endLv, 13);
        PrefsArrayStore::SetIntArray(G::bowBoss, {3, 4, 5, 6});
        PrefsArrayStore::SetIntArray(G::outfitBoss, {9, 10, 11, 12});
        for (int d = 0; d < 7; ++d) {
            std::vector<int> states(6, 0);
            for (int r = 0; r < 6 && d * 6 + r < 10; ++r) states[static_cast<size_t>(r)] = 2;
            PrefsArrayStore::SetIntArray(G::days[d], states);
        }
    };
    GameHarness game(o);
    ASSERT_TRUE(game.started());
    game.StepFrames(5);
    auto esc = [&] {
        PressEsc();
        EXPECT_TRUE(game.app().Step()) << "Esc left the game";
        game.StepFrames(1);
    };
    // Outfits earned on the way to level 13 are announced at the start: Esc declines each.
    for (int k = 0; k < 20 && UIManager::IsShown(Ui().getNewWeaponPanel); ++k) esc();
    ASSERT_FALSE(UIManager::IsShown(Ui().getNewWeaponPanel));

    for (const EscCase& c : kEscCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UIManager::IsShown(Ui().mainPanel));
        ASSERT_TRUE(c.open(game));
        // (The completion panel comes in a quarter of a second after the win.)
        ASSERT_TRUE(game.StepUntil([&] { return UIManager::IsShown(c.panel()); }, 1.f));
        if (c.wayOutUp) {
            esc();
            EXPECT_TRUE(UIManager::IsShown(c.panel())) << "Esc before the way out is up does nothing";
            ASSERT_TRUE(c.wayOutUp(game));
        }
        const int gold = StoredGold();
        esc();
        EXPECT_FALSE(UIManager::IsShown(c.panel()));
        EXPECT_TRUE(UIManager::IsShown(c.under()));
        EXPECT_EQ(StoredGold(), gold + c.pays);
        // Back to the bare main panel: the store under a card closes with the next Esc, a reward
        // panel ends and the calendar hands over.
        if (c.under() != MainPanel()) esc();
        EXPECT_TRUE(UIManager::IsShown(Ui().mainPanel));
        game.StepSeconds(2.5f);
        ASSERT_TRUE(game.StepUntil([] { return !UIManager::IsShown(Ui().EffectGoldGiftPanel); }, 5.f));
        EXPECT_EQ(StoredGold(), gold + c.pays) << "paid once";
    }
    PressEsc();
    EXPECT_FALSE(game.app().Step());
}

}  // namespace
