#include "match/end_animation.hpp"

#include "engine/core/node.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "match/ui_manager.hpp"

void EndAnimation::OnEnable() {
    StopCoroutine(playing);
    playing = StartCoroutine(Play());
}

void EndAnimation::OnDisable() {
    // A panel closed early still leaves the counter on the stored balance.
    if (isPlaying)
        if (UIManager* ui = UIManager::instance) ui->ShowStoredGold();
    isPlaying = false;
}

qv::Routine EndAnimation::Play() {
    isPlaying = true;
    if (qv::Node* c = card.get()) {
        qv::DOKill(c);
        c->SetLocalScale({0.3f, 0.3f, 1.f});
        qv::DOScale(c, 1.f, 0.3f).SetEase(qv::Ease::OutBack);
    }
    if (qv::Node* ch = chest.get()) {
        qv::DOKill(ch);
        ch->SetLocalScale({1.f, 1.f, 1.f});
        qv::DOPunchScale(ch, qv::Vec3{0.25f, 0.25f, 0.f}, 0.6f, 6, 0.6f).SetDelay(0.25f);
    }
    if (qv::Node* a = amount.get()) {
        qv::DOKill(a);
        a->SetLocalScale({0.f, 0.f, 1.f});
        qv::DOScale(a, 1.f, 0.35f).SetDelay(0.45f).SetEase(qv::Ease::OutBack);
    }
    co_await qv::WaitForSeconds(duration);
    End();
}

void EndAnimation::End() {
    if (!isPlaying) return;  // once per opening
    isPlaying = false;
    if (UIManager* ui = UIManager::instance) {
        ui->PlayGoldEffect();
        ui->ShowStoredGold();
    }
    // The panel is the object this animation runs on (the reward panel itself).
    node()->SetActive(false);
}
