// Esc on the whole game: into and out of a campaign match's pause, off the video ladder's panels
// one at a time, and out of the game from the main panel at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/ui_manager.hpp"
#include "support/game_harness.hpp"
#include "support/profile_days.hpp"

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

}  // namespace
