/*
 * Plays a finger demonstration as a coroutine: it waits for the fighter, searches for a drag whose
 * simulated arrow meets a living enemy, moves one marker along that drag and then swaps it for the
 * other to let go. OnEnable and Restart start the routine; it stores the finger's world position,
 * which LateUpdate turns into a canvas position. The released flag links the routine to OnDisable,
 * so a hand hidden after the shot still ends the tutorial. End, read as a run begins, decides
 * whether the shot is demonstrated or the drag only mimed. Two small hint behaviours follow, one
 * timed and one that tracks another interface element.
 */
#include "match/tutorial_hand.hpp"

#include <cmath>
#include <limits>

#include "combat/arrow.hpp"
#include "combat/arrow_rules.hpp"
#include "combat/bow_rules.hpp"
#include "combat/bow_script.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/manager.hpp"
#include "match/ui_effect.hpp"
#include "match/ui_manager.hpp"

namespace {

// Takes the first match in child order, not the nearest. Null covers a missing manager, a missing
// characters node and a field with no living enemy; Play then keeps its default drag.
StickMan* FirstEnemy() {
    Manager* m = Manager::instance;
    qv::Node* chars = m ? m->characterTF.get() : nullptr;
    if (!chars) return nullptr;
    for (const auto& c : chars->children())
        if (auto* s = c->GetComponent<StickMan>(); s && !s->isPlayer && !s->isDie) return s;
    return nullptr;
}

qv::Vec2 TorsoOf(const StickMan& s) {
    if (qv::Rigidbody2D* t = s.torsoBody()) return t->node()->GetPosition().xy();
    if (qv::Node* b = s.bodyRoot()) return b->GetPosition().xy();
    return s.node()->GetPosition().xy();
}

}  // namespace

// Flies a simulated arrow for each drag on a 0.1 unit grid and keeps the lowest score. pull is
// overwritten whenever a candidate scores better, so it can hold the closest drag even when the
// result is false; Play ignores the result and relies on this. pull stays untouched when there is
// no bow or no candidate reaches the target's column.
bool TutorialHand::FindDemonstrationPull(const StickMan& player, const StickMan& target, qv::Vec2 pressPoint,
                                         qv::Vec2& pull) {
    const BowScript* bow = player.bow.get();
    if (!bow) return false;
    const qv::Node* from = bow->armFollow.get();
    const qv::Vec2 start = from ? from->GetPosition().xy() : TorsoOf(player);
    const ::Arrow* flight = bow->currentArrow ? bow->currentArrow->GetComponent<::Arrow>() : nullptr;
    const float g = flight ? flight->gravity : 1.f;
    const float dt = qv::Time::fixedDeltaTime;
    const qv::Vec2 aim = TorsoOf(target);
    const bool right = player.facesRight();
    const float reach = bow->maxForce;
    // The finger must stay on the screen.
    qv::Vec2 half{17.7f, 10.f};
    qv::Vec2 centre{0, 0};
    if (const qv::Camera* cam = qv::Camera::main) {
        half = cam->HalfExtents();
        centre = cam->node()->GetPosition().xy();
    }
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (float dx = -reach; dx <= reach; dx += 0.1f) {
        for (float dy = -reach; dy <= reach; dy += 0.1f) {
            const qv::Vec3 diff{dx, dy, 0};
            const float len = std::sqrt(dx * dx + dy * dy);
            // The grid is square but the reach is a circle: with a reach of 5, dx 4 and dy 4 give
            // a length of about 5.66 and are skipped.
            if (len < 1.8f || len > reach) continue;
            const qv::Vec2 end = pressPoint + qv::Vec2{dx, dy};
            if (std::fabs(end.x - centre.x) > half.x - 1.f || std::fabs(end.y - centre.y) > half.y - 1.f) continue;
            const float a = BowRules::AimAngle(diff, right, false, bow->maxAngle);
            const BowRules::LaunchSpeeds v = BowRules::BaseSpeeds(a, BowRules::PullForce(diff, reach), bow->ratioPerForce, right);
            // The signs must agree, so the arrow flies towards the target. A zero product also
            // drops shots with no sideways speed, which have no crossing to measure.
            if ((aim.x - start.x) * v.horizontal <= 0.f) continue;
            qv::Vec2 p = start;
            float vy = v.vertical;
            float miss = std::numeric_limits<float>::max();
            for (int i = 0; i < 600; ++i) {
                const qv::Vec2 before = p;
                ArrowRules::Step(p, v.horizontal, vy, g, dt);
                if ((before.x - aim.x) * (p.x - aim.x) <= 0.f) {
                    // The step that passes the target's column is interpolated to find the height
                    // there. From (4, 2) to (6, 1) with the aim at (5.5, 1), t is 0.75, the height
                    // 1.25 and the miss 0.25.
                    const float t = p.x != before.x ? (aim.x - before.x) / (p.x - before.x) : 0.f;
                    miss = std::fabs(before.y + (p.y - before.y) * t - aim.y);
                    break;
                }
                if (p.y < aim.y - 20.f) break;
            }
            // A clear, full-looking drag is preferred among shots that land alike.
            const float score = miss + 0.05f * std::fabs(len - 3.4f);
            // A flight that never crossed the column still has the largest float as its miss, so
            // it cannot pass this strict comparison.
            if (score < best) {
                best = score;
                pull = {dx, dy};
                found = true;
            }
        }
    }
    return found && best < 1.f;
}

void TutorialHand::OnEnable() { Restart(); }

void TutorialHand::OnDisable() {
    UIManager::SetShown(tay0, false);
    UIManager::SetShown(tay1, false);
    // The demonstration arrow may kill the enemy, whose fall hides the hand before its last
    // frame: the shot has been shown, so the tutorial is over all the same.
    if (released && !End) FinishDemonstration();
    demonstrating = false;
}

// released is cleared before the end is announced, so an OnDisable that follows does not finish
// the demonstration a second time.
void TutorialHand::FinishDemonstration() {
    demonstrating = false;
    released = false;
    if (auto* e = node()->GetComponent<UIEffect>())
        e->EndTutorial();
    else
        End = true;
}

// The old routine is stopped first, or two would move the same finger and markers. To see the
// demonstration again End must be false beforehand, since Play reads it at its start; on an
// inactive node nothing starts until OnEnable.
void TutorialHand::Restart() {
    StopCoroutine(playing);
    if (!node()->activeInHierarchy()) return;
    playing = StartCoroutine(Play());
}

void TutorialHand::Hold() { StopCoroutine(playing); }

void TutorialHand::ShowFinger(qv::Vec3 world, bool pressed) {
    finger = world;
    fingerShown = true;
    if (qv::Node* h = hand.get()) h->SetLocalScale(pressed ? qv::Vec3{0.85f, 0.85f, 1.f} : qv::Vec3{1.f, 1.f, 1.f});
}

// The conversion is repeated each frame, so the hand stays over its world point if the camera
// moves while Play is waiting.
void TutorialHand::LateUpdate() {
    qv::Node* h = hand.get();
    if (!h || !fingerShown || !qv::Camera::main) return;
    auto* r = h->GetComponent<qv::UIRect>();
    qv::Canvas* c = r ? r->canvas() : nullptr;
    if (!r || !c) return;
    const qv::Vec3 s = qv::Camera::main->WorldToScreenPoint(finger);
    r->SetAnchoredPosition(c->ScreenToCanvas({s.x, s.y}));
}

qv::Routine TutorialHand::Play() {
    UIManager::SetShown(tay0, false);
    UIManager::SetShown(tay1, false);
    released = false;
    const bool demonstrate = !End;
    UIManager::SetShown(howToPlay, demonstrate);
    UIManager::SetShown(killHim, !demonstrate);
    UIManager::SetShown(hand, false);
    // The fighters are placed by the level start that shows the hand.
    float waited = 0.f;
    auto fighter = []() -> PlayerController* {
        Manager* m = Manager::instance;
        return m ? m->player1.get() : nullptr;
    };
    while (!fighter() && waited < waitForFighterSeconds) {
        co_await qv::NextFrame();
        waited += qv::Time::deltaTime;
    }
    PlayerController* p = fighter();
    if (!p) co_return;
    // Mirrors the horizontal offsets for a fighter facing left: the default press offset of 2.2
    // becomes -2.2 and the default pull of -3 becomes 3, so the drag still goes backwards.
    const float f = p->facesRight() ? 1.f : -1.f;
    const qv::Node* body = p->bodyRoot();
    const qv::Vec3 base = body ? body->GetPosition() : p->node()->GetPosition();
    const qv::Vec3 press{base.x + f * pressOffset.x, base.y + pressOffset.y, 0.f};
    qv::Vec2 pull{defaultPull.x * f, defaultPull.y};
    if (const StickMan* enemy = FirstEnemy()) FindDemonstrationPull(*p, *enemy, press.xy(), pull);
    const qv::Vec3 release{press.x + pull.x, press.y + pull.y, 0.f};
    UIManager::SetShown(hand, true);

    if (demonstrate) {
        demonstrating = true;
        // The hand comes down to the press point.
        for (float t = 0.f; t < appearSeconds; t += qv::Time::deltaTime) {
            const float k = t / appearSeconds;
            ShowFinger({press.x, press.y + 1.5f * (1.f - k), 0.f}, false);
            co_await qv::NextFrame();
        }
        // Finger down: the fighter starts its draw from here.
        ShowFinger(press, true);
        // The marker is placed before it is shown, so it never appears at the spot left from an
        // earlier run.
        if (qv::Node* m1 = tay1.get()) m1->SetPosition(press);
        UIManager::SetShown(tay1, true);
        co_await qv::NextFrame();
        for (float t = 0.f; t < dragSeconds; t += qv::Time::deltaTime) {
            const float k = t / dragSeconds;
            // Eases the drag in and out: a quarter of the time covers about 0.16 of the way, half
            // the time covers half.
            const qv::Vec3 at = qv::Vec3::Lerp(press, release, k * k * (3.f - 2.f * k));
            if (qv::Node* m1 = tay1.get()) m1->SetPosition(at);
            ShowFinger(at, true);
            co_await qv::NextFrame();
        }
        // The loop ends before k reaches 1, so the exact release point is set here; otherwise the
        // shot would differ slightly from the one worked out.
        if (qv::Node* m1 = tay1.get()) m1->SetPosition(release);
        ShowFinger(release, true);
        co_await qv::WaitForSeconds(holdSeconds);
        // Lifted: the fighter lets go.
        UIManager::SetShown(tay1, false);
        UIManager::SetShown(tay0, true);
        // From here until FinishDemonstration runs, hiding the hand counts as a completed shot.
        released = true;
        ShowFinger(release, false);
        co_await qv::WaitForSeconds(afterShotSeconds);
        UIManager::SetShown(tay0, false);
        FinishDemonstration();
        UIManager::SetShown(howToPlay, false);
        UIManager::SetShown(killHim, true);
    }
    // From here on the hand only mimes the drag; the fighter is the player's.
    while (true) {
        for (float t = 0.f; t < 0.5f; t += qv::Time::deltaTime) {
            ShowFinger(press, false);
            co_await qv::NextFrame();
        }
        for (float t = 0.f; t < dragSeconds; t += qv::Time::deltaTime) {
            const float k = t / dragSeconds;
            ShowFinger(qv::Vec3::Lerp(press, release, k * k * (3.f - 2.f * k)), true);
            co_await qv::NextFrame();
        }
        co_await qv::WaitForSeconds(0.6f);
    }
}

void TutorialItemHint::OnEnable() {
    StopCoroutine(playing);
    playing = StartCoroutine(Play());
}

qv::Routine TutorialItemHint::Play() {
    if (qv::Node* c = card.get()) {
        // A tween left from an earlier showing would fight the new scale. The pop-in runs
        // alongside the wait below, so its 0.35 seconds are part of the hint's total time.
        qv::DOKill(c);
        c->SetLocalScale({0.4f, 0.4f, 1.f});
        qv::DOScale(c, 1.f, 0.35f).SetEase(qv::Ease::OutBack);
    }
    co_await qv::WaitForSeconds(seconds);
    if (auto* e = node()->GetComponent<UIEffect>()) e->OnEndTutorialItem();
}

void TutorialPointer::OnEnable() {
    if (qv::Node* b = bob.get()) {
        qv::DOKill(b);
        // The bob starts from zero at each enable; starting from wherever the last tween stopped
        // would shift its range away from 0 to 18.
        b->SetLocalPosition({0.f, 0.f, b->localPosition().z});
        qv::DOLocalMoveY(b, 18.f, 0.45f).SetEase(qv::Ease::InOutSine).SetLoops(-1, qv::LoopType::Yoyo);
    }
    LateUpdate();
}

void TutorialPointer::LateUpdate() {
    const qv::Node* t = target.get();
    auto* own = node()->GetComponent<qv::UIRect>();
    auto* theirs = t ? t->GetComponent<qv::UIRect>() : nullptr;
    qv::Canvas* c = own ? own->canvas() : nullptr;
    if (!own || !theirs || !c) return;
    own->SetAnchoredPosition(c->ScreenToCanvas(theirs->screenCenter()) + offset);
}
