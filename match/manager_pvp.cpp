// The two-player match: both fighters with the standard bow, placed on their halves.
#include "combat/barrier_controller.hpp"
#include "core/stored_numbers.hpp"
#include "combat/player_controller.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/live_features.hpp"
#include "match/manager.hpp"
#include "match/mode2_player_controller.hpp"
#include "match/ui_manager.hpp"

void Manager::OnStartGameMode2Player() {
    isEndGame = false;
    isRevive = false;
    // Mode and scores are reset before the fighters are made, so whatever is read while they spawn
    // belongs to the new match.
    if (GameController* gc = GameController::instance) {
        gc->modePlay = Mode::PvP;
        gc->score1 = gc->score2 = 0;
        gc->headShot1 = gc->headShot2 = 0;
    }
    SpawnStickManPlayer(true, false, false);
    SpawnStickManPlayer(false, false, false);
    // The clock starts last, with both fighters already requested. Without an interface or its
    // clock, nothing here starts the countdown.
    if (UIManager* ui = UIManager::instance)
        if (Mode2PlayerController* clock = ui->mode2PlayerController.get()) clock->OnStartMode2Player();
}

void Manager::OnEndGamePvP() {
    StoredNumbers::AddToCounter(GamePlayVariable::countPlayMode2Player);
    if (BarrierController* b = barrier.get()) b->node()->SetActive(false);
    HideDragLine(true);
    HideDragLine(false);
    if (GameController* gc = GameController::instance) {
        ++gc->countPlay;
        // Tested after the increment, so the daily bonus starts when the count goes from 0 to 1
        // and not at later matches.
        if (gc->countPlay == 1) LiveFeatures::Get().DailyBonusOnStart();
    }
    // Routines stop before the field is cleared, so none of the manager's own can act on it
    // afterwards.
    StopAllCoroutines();
    // Unlike the campaign, unfired arrows stay with their bows.
    ClearField(false);
}
