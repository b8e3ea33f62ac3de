// The reward panel: a fixed amount shown with an animation and credited when it ends.
#include <string>

#include "core/sound_and_audio_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/text.hpp"
#include "match/coin_effect.hpp"
#include "match/end_animation.hpp"
#include "match/ui_manager.hpp"

void UIManager::ShowRewardPanel(int amount) {
    qv::Node* panel = EffectGoldGiftPanel.get();
    if (!panel) {
        // No panel to animate: the reward must still be paid.
        ChangeGold(amount);
        return;
    }
    OpenRewardPanel(*panel, amount, false);
}

void UIManager::ShowPaidRewardPanel(int amount) {
    qv::Node* panel = EffectGoldGiftPanel.get();
    if (!panel) {
        ShowStoredGold();
        return;
    }
    OpenRewardPanel(*panel, amount, true);
}

void UIManager::OpenRewardPanel(qv::Node& panelNode, int amount, bool alreadyPaid) {
    qv::Node* panel = &panelNode;
    auto* anim = panel->GetComponent<EndAnimation>();
    // A reward still on show is credited before the next one takes the panel.
    if (panel->activeInHierarchy() && anim && anim->isPlaying) anim->End();
    if (qv::Text* t = goldAddEffectGoldGift.get()) t->text = "+" + std::to_string(amount);
    PlayOther(&SoundAndAudioManager::openBox);
    if (panel->activeSelf()) panel->SetActive(false);
    if (anim) anim->alreadyPaid = alreadyPaid;
    panel->SetActive(true);
    if (qv::ParticleSystem* fx = effectGoldGoldGift.get()) {
        qv::Vec3 at;
        if (CoinEffect::TargetWorldPoint(*panel, at)) fx->node()->SetPosition({at.x, at.y, 0.f});
        fx->node()->SetActive(true);
        fx->Play();
    }
}
