// Esc on the whole game: into and out of a campaign match's pause, and out of the game from the
// main panel at once.
#include <gtest/gtest.h>

#include <SDL.h>

#include "core/game_controller.hpp"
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

}  // namespace
