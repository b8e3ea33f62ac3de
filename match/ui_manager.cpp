// The interface object's own life: the singleton and the small helpers every panel uses.
#include "match/ui_manager.hpp"
#include "core/stored_numbers.hpp"

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/coin_effect.hpp"
#include "match/tween_ui.hpp"

// The first object to wake claims `instance`; Start and OnDestroy return at once on another copy.
// Start records the item bar's place, links sound sources and clips, then fills the coin, score,
// best-score and level texts. The sound helpers look up the sound manager on each call and do
// nothing while there is none.
void UIManager::Awake() {
    if (!instance) instance = this;
}

void UIManager::Start() {
    if (instance != this) return;
    // The item bar's authored place; the HUD set-up mirrors it for a player on the right.
    if (qv::Node* bar = item.get()) {
        // With a UIRect, x and y are the anchored position and only z comes from the node;
        // otherwise the local position is taken whole.
        if (auto* r = bar->GetComponent<qv::UIRect>())
            startPosItem = {r->anchoredPosition().x, r->anchoredPosition().y, bar->localPosition().z};
        else
            startPosItem = bar->localPosition();
    }
    if (tutorialItemRoots[1].get()) BindTutorialItemToManager();
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance)
        if (!sm->otherSource.get()) sm->otherSource = node()->GetComponent<qv::AudioSource>();
    AssignPanelSounds();

    if (GameController* gc = GameController::instance) {
        SetGoldTxtMainPanel(gc->gold);
        SetScoreTxtModeCampain(gc->score);
    }
    SetBestScoreTxtMainPanel();
    SetLevelTxtMainPanel();
}

void UIManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    // The upgrade manager can hold the address of this object's own vector, so it is cleared
    // before that memory goes; a pointer to another list is left alone.
    if (UpgradeManager* um = UpgradeManager::instance; um && um->bowUnlockeds == &bowUnlockeds) um->bowUnlockeds = nullptr;
}

void UIManager::SetShown(qv::Node* n, bool on) { qv::SetShown(n, on); }

bool UIManager::IsShown(const qv::Ref<qv::Node>& n) { return qv::IsShown(n); }

std::string UIManager::LevelLine(int level) {
    std::string word;
    if (LanguageManager* lm = LanguageManager::instance) {
        word = lm->level;
        if (word.empty()) word = lm->GetText("level");
    }
    if (word.empty()) word = "Level";
    return word + " " + std::to_string(level);
}

void UIManager::StopMusic() {
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance)
        if (qv::AudioSource* bg = sm->audioSourceBG.get()) bg->SetEnabled(false);
}

void UIManager::RestartMusic() {
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->RestartMusicCycle();
}

// The clip is passed as a member pointer, so callers need no manager: the field is read here, once
// one is found.
void UIManager::PlayOther(qv::AudioClipPtr SoundAndAudioManager::*clip) {
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudioOther(sm->*clip);
}


void UIManager::SetCoinCounterTouchable(bool on) {
    qv::Node* counter = goldPanel.get();
    if (!counter) return;
    if (auto* g = counter->GetComponent<qv::CanvasGroup>()) g->SetBlocksRaycasts(on);
    if (auto* b = counter->GetComponent<qv::Button>()) b->interactable = on;
}

void UIManager::AssignPanelSounds() {
    SoundAndAudioManager* sm = SoundAndAudioManager::instance;
    if (!sm) return;
    // Only a source still without a clip gets one, so calling this again keeps the clips already
    // assigned.
    for (const PanelSound& p : panelSounds)
        if (qv::AudioSource* a = p.source.get(); a && !a->clip) a->clip = sm->*p.clip;
}
