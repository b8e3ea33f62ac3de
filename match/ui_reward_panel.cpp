// The reward panel: an amount already stored with what earned it, shown with an animation that
// ends on the counter counting up to the stored balance.
#include <string>

#include "core/sound_and_audio_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/text.hpp"
#include "match/coin_effect.hpp"
#include "match/end_animation.hpp"
#include "match/ui_manager.hpp"

void UIManager::ShowPaidRewardPanel(int amount) {
    qv::Node* panel = EffectGoldGiftPanel.get();
    if (!panel) {
        ShowStoredGold();
        return;
    }
    OpenRewardPanel(*panel, amount);
}

void UIManager::OpenRewardPanel(qv::Node& panelNode, int amount) {
    qv::Node* panel = &panelNode;
    auto* anim = panel->GetComponent<EndAnimation>();
    // A reward still on show ends (its count-up starts) before the next one takes the panel.
    if (panel->activeInHierarchy() && anim && anim->isPlaying) anim->End();
    if (qv::Text* t = goldAddEffectGoldGift.get()) t->text = "+" + std::to_string(amount);
    PlayOther(&SoundAndAudioManager::openBox);
    if (panel->activeSelf()) panel->SetActive(false);
    panel->SetActive(true);
    if (qv::ParticleSystem* fx = effectGoldGoldGift.get()) {
        qv::Vec3 at;
        if (CoinEffect::TargetWorldPoint(*panel, at)) fx->node()->SetPosition({at.x, at.y, 0.f});
        fx->node()->SetActive(true);
        fx->Play();
    }
}

bool UIManager::BackKeyRewardPanel() {
    qv::Node* panel = EffectGoldGiftPanel.get();
    if (!panel || !panel->activeInHierarchy()) return false;
    if (auto* anim = panel->GetComponent<EndAnimation>(); anim && anim->isPlaying)
        anim->End();
    else
        panel->SetActive(false);
    return true;
}
