/*
 * Update makes a single attempt on its first call, and StartCampaign then swaps the menu for the
 * match view before handing over to the match manager and the game state.
 */
#include "match/campaign_starter.hpp"

#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

void CampaignStarter::Update() {
    if (started) return;
    // Set before the checks, so a failed attempt logs its error once instead of every frame.
    started = true;
    GameController* gc = GameController::instance;
    if (!gc || !Manager::instance) {
        qv::Log::Error("CampaignStarter: no game state or match manager; no level is started");
        return;
    }
    if (gc->stateGame != StateGame::StartGame) return;  // something else already started a match
    StartCampaign();
}

void CampaignStarter::StartCampaign() {
    GameController* gc = GameController::instance;
    Manager* m = Manager::instance;
    if (!gc || !m) return;
    UIManager* ui = UIManager::instance;
    if (ui) {
        qv::SetShown(ui->mainPanel, false);
        qv::SetShown(ui->bgMainPanel, false);
        qv::SetShown(ui->item, true);
        qv::SetShown(ui->bgInGame, true);
        qv::SetShown(ui->modeCampainPanel, true);
    }
    m->OnStartGameModeCampain();
    if (ui) ui->OnStartModeCampain();
    // Set after the manager and the HUD have done their campaign start; a missing interface skips
    // the panels and the HUD, not the match.
    gc->stateGame = StateGame::RunningGame;
    if (gc->sound == 1)
        if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->RestartMusicCycle();
}
