// The coin change: the balance and its keys at once, then the counter counting up to it.
#include <cstdlib>
#include <string>

#include "core/stored_numbers.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/core/node.hpp"
#include "engine/render/particle_system.hpp"
#include "match/coin_effect.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

std::vector<int> UIManager::CountUpSteps(int amount) {
    std::vector<int> steps;
    if (std::abs(amount) > 9) {
        const int part = amount / 10;
        for (int j = 0; j < 9; ++j) steps.push_back(part);
        steps.push_back(amount - 9 * part);
    } else if (amount >= 1) {
        steps.assign(static_cast<size_t>(amount), 1);
    }
    return steps;
}

void UIManager::ApplyGoldChange(int coinAdd) {
    GameController::StoreGoldChange(coinAdd);
    // An open store shows at once whether its unlock can now be paid.
    if (instance && GameController::instance) instance->SetUnlockBtnOpenStore();
}

void UIManager::ChangeGold(int coinAdd) {
    if (instance && instance->isActiveAndEnabled())
        instance->RunEffectGold(coinAdd);
    else
        ApplyGoldChange(coinAdd);
}

void UIManager::PlayCoinAddSound() {
    SoundAndAudioManager* sm = SoundAndAudioManager::instance;
    if (!sm) return;
    qv::AudioSource* src = Manager::instance ? Manager::instance->audioGold.get() : nullptr;
    if (src)
        sm->SetAudioOther(sm->coinAdd, src);
    else
        sm->SetAudioOther(sm->coinAdd);
}

void UIManager::RunEffectGold(int goldAdded, bool isSound) { StartCoroutine(EffectCoinMoneyPanel(goldAdded, isSound)); }

void UIManager::SetGoldTxtMainPanel(int gold) {
    shownGold = gold;
    if (qv::Text* t = goldTxtMainPanel.get()) t->text = std::to_string(gold);
}

qv::Routine UIManager::EffectCoinMoneyPanel(int coinAdd, bool /*isSound*/) {
    GameController* gc = GameController::instance;
    int shown = gc ? gc->gold : qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0);
    ApplyGoldChange(coinAdd);
    const std::vector<int> steps = CountUpSteps(coinAdd);
    if (steps.empty()) {
        // A small charge (or nothing) shows the new balance at once.
        SetGoldTxtMainPanel(gc ? gc->gold : StoredNumbers::Add(shown, coinAdd));
        co_return;
    }
    for (int step : steps) {
        co_await qv::WaitForSeconds(kCountUpStepSeconds);
        shown = StoredNumbers::Add(shown, step);
        PlayCoinAddSound();
        SetGoldTxtMainPanel(shown);
    }
}

void UIManager::ShowStoredGold() { StartCoroutine(CountUpToStoredGold()); }

qv::Routine UIManager::CountUpToStoredGold() {
    const GameController* gc = GameController::instance;
    const int stored = gc ? gc->gold : qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0);
    int shown = shownGold;
    for (int step : CountUpSteps(stored - shown)) {
        co_await qv::WaitForSeconds(kCountUpStepSeconds);
        shown += step;
        if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudioOther(sm->coinAdd);
        SetGoldTxtMainPanel(shown);
    }
    // Whatever changed meanwhile, the counter ends on the balance.
    SetGoldTxtMainPanel(gc ? gc->gold : stored);
}

void UIManager::ShowArrivedGold(int coins) {
    if (isActiveAndEnabled())
        StartCoroutine(CountUpArrivedGold(coins));
    else
        SetGoldTxtMainPanel(GameController::instance ? GameController::instance->gold : shownGold);
}

qv::Routine UIManager::CountUpArrivedGold(int coins) {
    for (int step : CountUpSteps(coins)) {
        co_await qv::WaitForSeconds(kCountUpStepSeconds);
        const GameController* gc = GameController::instance;
        // Steps add to what the counter shows, so coins counting up at once each add theirs.
        const int next = StoredNumbers::Add(shownGold, step);
        if (gc && next > gc->gold) break;
        PlayCoinAddSound();
        SetGoldTxtMainPanel(next);
    }
}

void UIManager::PlayGoldEffect() {
    qv::ParticleSystem* fx = goldEffectMainPanel.get();
    if (!fx) return;
    // The burst is a world effect kept over the counter's place on the screen.
    if (qv::Node* counter = goldMainPanel.get()) {
        qv::Vec3 at;
        if (CoinEffect::TargetWorldPoint(*counter, at)) fx->node()->SetPosition({at.x, at.y, 0.f});
    }
    fx->node()->SetActive(true);
    fx->Play();
}
