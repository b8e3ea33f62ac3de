#pragma once
// The whole game started on a given calendar day, the tutorial done; the clock stays on `today`
// (a test may move it) until the game is gone.
#include <functional>
#include <memory>

#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/daily_bonus_manager.hpp"
#include "support/game_harness.hpp"

struct DatedGame {
    std::unique_ptr<GameHarness> h;
    LocalDate today;

    DatedGame(LocalDate day, const std::function<void()>& profile) : today(day) {
        LocalDate::SetClock([this] { return today; });
        GameHarness::Options o;
        o.profile = [profile] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
            if (profile) profile();
        };
        h = std::make_unique<GameHarness>(o);
    }
    ~DatedGame() {
        h.reset();
        LocalDate::SetClock(nullptr);
    }
    DatedGame(const DatedGame&) = delete;
    DatedGame& operator=(const DatedGame&) = delete;
    DailyBonusManager& dm() const { return *DailyBonusManager::instance; }
};
