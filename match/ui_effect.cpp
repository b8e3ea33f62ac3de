// Button press feedback and the animation events of the tutorial and the black list.
#include "match/ui_effect.hpp"

#include <string>
#include <vector>

#include "combat/bow_script.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/ui/button.hpp"
#include "match/manager.hpp"
#include "match/tutorial_hand.hpp"
#include "match/ui_manager.hpp"

void UIEffect::EffectClickDownButton(qv::Node& obj) {
    UIManager::PlayOther(&SoundAndAudioManager::clickButton);
    obj.SetLocalScale({0.9f, 0.9f, 1.f});
}

// The main menu's two mode buttons press without a click.
void UIEffect::EffectClickDownModeCampain(qv::Node& obj) { obj.SetLocalScale({0.9f, 0.9f, 0.f}); }
void UIEffect::EffectClickDownMode2Player(qv::Node& obj) { obj.SetLocalScale({0.9f, 0.9f, 0.f}); }

void UIEffect::EffectClickUpButton(qv::Node& obj) { obj.SetLocalScale({1.f, 1.f, 1.f}); }

void UIEffect::SetDeactivePanel(qv::Node& panel) {
    // The black list's gift spin keeps its panel until the spin is over.
    if (UIManager* ui = UIManager::instance; ui && ui->isRandomGift) return;
    panel.SetActive(false);
}

void UIEffect::AttachAll(qv::Node* root) {
    if (!root) return;
    std::vector<qv::Button*> buttons;
    root->GetComponentsInChildren<qv::Button>(buttons, true);
    for (qv::Button* b : buttons) {
        const std::string& name = b->node()->name;
        if (name != "modeCampain" && name != "mode2Player") {
            Attach(*b);
            continue;
        }
        qv::Ref<qv::Node> n(b->node());
        const bool campaign = name == "modeCampain";
        b->onDown.AddListener([n, campaign] {
            if (qv::Node* p = n.get()) campaign ? EffectClickDownModeCampain(*p) : EffectClickDownMode2Player(*p);
        });
        b->onUp.AddListener([n] {
            if (qv::Node* p = n.get()) EffectClickUpButton(*p);
        });
    }
}

void UIEffect::Attach(qv::Button& button) {
    qv::Ref<qv::Node> n(button.node());
    button.onDown.AddListener([n] {
        if (qv::Node* p = n.get()) EffectClickDownButton(*p);
    });
    button.onUp.AddListener([n] {
        if (qv::Node* p = n.get()) EffectClickUpButton(*p);
    });
}

void UIEffect::EndAnimation() {
    qv::DOKill(node());
    if (auto* s = node()->GetComponent<qv::SkeletonAnimation>()) s->paused = true;
    if (auto* h = node()->GetComponent<TutorialHand>()) h->Hold();
}

void UIEffect::EndCompleteBlackListAnim() {
    if (UIManager* ui = UIManager::instance) ui->RandomGiftCompleteBlackList(0.25f);
}

void UIEffect::EndTutorial() {
    UIManager* ui = UIManager::instance;
    if (ui)
        if (qv::Node* hand = ui->animTutorial.get())
            if (auto* h = hand->GetComponent<TutorialHand>()) h->SetEnd(true);
    GameController* gc = GameController::instance;
    if (gc) {
        gc->isPlayTutorial = 1;
        gc->isSpawnSuperHintFire = 0;
    }
    qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
    // The demonstration is over: the fighter is the player's from here on.
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    if (!p) return;
    p->isClick = false;
    if (BowScript* bow = p->bow.get()) {
        bow->isInitial = true;
        bow->ClearHintFire();
        bow->SetBeginFire(false, false);
    }
    if (StickManAnimation* a = p->stickManAnimation.get()) {
        a->stateStickMan = StateStickMan::Idle;
        a->OnIdle();
    }
}

void UIEffect::OnEndTutorialItem() {
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    const bool hurt = p && p->curHp != p->hp;
    StartCoroutine(TutorialItemHint(hurt));
}

namespace {

bool PlayerHurt() {
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    return p && p->curHp != p->hp;
}

void ShowHealHint() {
    Manager* m = Manager::instance;
    if (!m) return;
    m->autoExactly = 2;
    UIManager::SetShown(m->tutorialItem1, false);
    UIManager::SetShown(m->tutorialItem2, true);
}

}  // namespace

qv::Routine UIEffect::TutorialItemHint(bool hurt) {
    if (hurt) {
        // Already hurt: straight to the hint to press heal.
        co_await qv::WaitForSeconds(2.f);
        ShowHealHint();
        co_return;
    }
    co_await qv::WaitForSeconds(1.f);
    Manager* m = Manager::instance;
    if (!m) co_return;
    // Hurt in the meantime by a shot already on its way: nothing more to wait for.
    if (PlayerHurt()) {
        ShowHealHint();
        co_return;
    }
    // The next enemy shot is made to hit; the player's hit handling then shows the heal hint.
    // Input stays locked until heal is pressed, so the hint comes in bounded time whatever that
    // shot does: a shield, a frozen or fallen enemy or a wall can keep it off the player.
    m->autoExactly = 1;
    float waited = 0.f;
    co_await qv::WaitUntil([&waited] {
        waited += qv::Time::deltaTime;
        const Manager* mm = Manager::instance;
        return !mm || UIManager::IsShown(mm->tutorialItem2) || PlayerHurt() || waited >= kSureShotSeconds;
    });
    ShowHealHint();
}
