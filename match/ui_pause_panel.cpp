// The campaign match's pause: the HUD's button and Esc open it; game time stands still until
// resume. Restart and menu end the match the way the lose panel does, so the counters, the play
// count and the first-match checks run as after a loss.
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "match/ui_bind.hpp"
#include "match/ui_manager.hpp"

using namespace UIBind;

namespace {

std::string SwitchLine(const char* key, int value) {
    LanguageManager* lm = LanguageManager::instance;
    if (!lm) return "";
    return lm->GetText(key) + ": " + lm->GetText(value == 1 ? "on" : "off");
}

}  // namespace

void UIManager::BindPausePanel(qv::Node* root) {
    pauseBtnModeCampain = At(canvas.get(), "modeCampainPanel/pauseBtn");
    qv::Ref<UIManager> self(this);
    OnClick(canvas.get(), "modeCampainPanel/pauseBtn", [self] { if (UIManager* u = self.get()) u->PressedPauseBtnModeCampain(); });
    qv::Node* panel = At(root, "pausePanel");
    if (!panel) return;
    pausePanel = panel;
    musicTxtPausePanel = Get<qv::Text>(panel, "Card/musicPause/Label");
    soundTxtPausePanel = Get<qv::Text>(panel, "Card/soundPause/Label");
    OnClick(panel, "Card/resumePause", [self] { if (UIManager* u = self.get()) u->PressedResumeBtnPausePanel(); });
    OnClick(panel, "Card/restartPause", [self] { if (UIManager* u = self.get()) u->PressedRestartBtnPausePanel(); });
    OnClick(panel, "Card/menuPause", [self] { if (UIManager* u = self.get()) u->PressedHomeBtnPausePanel(); });
    OnClick(panel, "Card/musicPause", [self] { if (UIManager* u = self.get()) u->PressedMusicBtnPausePanel(); });
    OnClick(panel, "Card/soundPause", [self] { if (UIManager* u = self.get()) u->PressedSoundBtnPausePanel(); });
}

bool UIManager::CanPause() const {
    const GameController* gc = GameController::instance;
    return !isPause && gc && gc->stateGame == StateGame::RunningGame && gc->modePlay == Mode::Endless &&
           IsShown(modeCampainPanel) && pausePanel;
}

void UIManager::PressedPauseBtnModeCampain() {
    if (!CanPause()) return;
    isPause = true;
    qv::Time::timeScale = 0.f;
    SetTextsPausePanel();
    SetShown(pausePanel, true);
}

void UIManager::PressedResumeBtnPausePanel() {
    if (!isPause) return;
    isPause = false;
    qv::Time::timeScale = 1.f;
    SetShown(pausePanel, false);
}

void UIManager::PressedRestartBtnPausePanel() {
    if (!isPause) return;
    PressedResumeBtnPausePanel();
    // The match counts as lost, then the lose panel's restart.
    LoseFromPause();
    PressedRestartLoseGameModeCampain();
}

void UIManager::PressedHomeBtnPausePanel() {
    if (!isPause) return;
    PressedResumeBtnPausePanel();
    LoseFromPause();
    PressedHomeLoseGameModeCampain();
}

void UIManager::LoseFromPause() {
    // A revive offer on the screen goes with the match.
    if (ReviveController* r = ReviveController::instance) r->isCountDown = false;
    SetShown(revivePanel, false);
    OnLoseGameModeCampain();
    // The lose jingle is for a match lost in play, not left.
    if (auto* source = node()->GetComponent<qv::AudioSource>()) source->Stop();
    if (Manager* m = Manager::instance) m->OnEndLoseGameCampain();
}

void UIManager::PressedMusicBtnPausePanel() {
    PressedSoundBtnSettingPanel();  // "sound" is the music switch ("Sound", shown as "Music")
    SetTextsPausePanel();
}

void UIManager::PressedSoundBtnPausePanel() {
    PressedMusicBtnSettingPanel();  // "music" is the effects switch ("Audio")
    SetTextsPausePanel();
}

void UIManager::SetTextsPausePanel() {
    const GameController* gc = GameController::instance;
    if (!gc) return;
    if (qv::Text* t = musicTxtPausePanel.get()) t->text = SwitchLine("sound", gc->sound);
    if (qv::Text* t = soundTxtPausePanel.get()) t->text = SwitchLine("music", gc->music);
}
