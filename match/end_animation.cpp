#include "match/end_animation.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/text.hpp"
#include "match/ui_manager.hpp"

void EndAnimation::OnEnable() {
    StopCoroutine(playing);
    playing = StartCoroutine(Play());
}

void EndAnimation::OnDisable() {
    // A paid reward's panel closed early still leaves the counter on the stored balance.
    if (isPlaying && alreadyPaid)
        if (UIManager* ui = UIManager::instance) ui->ShowStoredGold();
    alreadyPaid = false;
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

int EndAnimation::AmountOf(const std::string& text) {
    if (text.size() < 2) {
        qv::Log::Warning("reward panel: no amount in \"" + text + "\"");
        return 0;
    }
    const char* s = text.c_str() + 1;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v > INT_MAX || v < INT_MIN) {
        qv::Log::Warning("reward panel: no amount in \"" + text + "\"");
        return 0;
    }
    return static_cast<int>(v);
}

void EndAnimation::End() {
    if (!isPlaying) return;  // credited once per opening
    isPlaying = false;
    UIManager* ui = UIManager::instance;
    if (ui) ui->PlayGoldEffect();
    if (alreadyPaid) {
        alreadyPaid = false;
        if (ui) ui->ShowStoredGold();
    } else {
        const int coins = goldAddCoin.get() ? AmountOf(goldAddCoin->text) : 0;
        if (coins != 0) UIManager::ChangeGold(coins);
    }
    // The panel is the object this animation runs on (the reward panel itself).
    node()->SetActive(false);
}
