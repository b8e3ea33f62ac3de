/*
 * Runs the two-player countdown. OnStartMode2Player zeroes the elapsed time and raises
 * isPlayMode2Player in the game state; while that flag is up, Update adds the frame time and sends
 * the seconds left to the interface, then ends the match.
 */
#include "match/mode2_player_controller.hpp"

#include <algorithm>
#include <cmath>

#include "core/game_controller.hpp"
#include "engine/core/time.hpp"
#include "match/ui_manager.hpp"

int Mode2PlayerController::ShownSeconds(int matchSeconds, float elapsed) {
    // Whole elapsed seconds are subtracted: 12.7 of 60 shows 48, and a 120-second match stays at
    // 60 for its first minute.
    const double left = static_cast<double>(matchSeconds) - std::floor(static_cast<double>(elapsed));
    return static_cast<int>(std::clamp(left, 0.0, 60.0));
}

std::string Mode2PlayerController::ClockText(int time) {
    time = std::max(time, 0);
    const int m = time / 60;
    const int s = time % 60;
    return "0" + std::to_string(m) + (s < 10 ? " 0" : " ") + std::to_string(s);
}

void Mode2PlayerController::OnStartMode2Player() {
    timePlayCurMode2Player = 0.f;
    if (GameController* gc = GameController::instance) gc->isPlayMode2Player = true;
}

void Mode2PlayerController::Update() {
    GameController* gc = GameController::instance;
    if (!gc || !gc->isPlayMode2Player) return;
    UIManager* ui = UIManager::instance;
    const int matchSeconds = std::max(timeMode2Player, 0) * 60;
    // The frame that reaches the limit still returns here; the match ends on the next Update.
    if (timePlayCurMode2Player < static_cast<float>(matchSeconds)) {
        timePlayCurMode2Player += qv::Time::deltaTime;
        if (ui) ui->SetTimeTxtMode2Player(ShownSeconds(matchSeconds, timePlayCurMode2Player));
        return;
    }
    if (ui) ui->SetTimeTxtMode2Player(0);
    gc->stateGame = StateGame::EndGame;
    // Stopped before the end panel opens, so nothing it calls sees a running clock.
    gc->isPlayMode2Player = false;
    if (ui) ui->OnEndGamePvP();
}
