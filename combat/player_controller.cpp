/*
 * Turns touches into bow drags for a human-controlled fighter and handles its fall. Each frame
 * Update passes the gates for pause, match state, freeze and item tutorial, then hands over to one
 * of three input paths: two-player, campaign or scripted tutorial. All three share isClick (a drag
 * is under way) with the bow's isInitial, drawingBow and startPos, and move the bow from start
 * through ContinueBowDraw to FireArrow. DropDrag resets that shared state when a drag is cut
 * short. Damage runs through the StickMan base first, and the first time health is found at zero
 * Fall runs once and starts DestroyFighter.
 */
#include "combat/player_controller.hpp"

#include <vector>

#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/fighter_template.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/ui/ui_event_system.hpp"

namespace {

// Without a main camera the screen coordinates are returned unchanged as world coordinates, so
// callers need no null check.
qv::Vec3 WorldPoint(qv::Vec2 screen) {
    qv::Camera* cam = qv::Camera::main;
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0.f}) : qv::Vec3{screen.x, screen.y, 0.f};
}

bool Ended(const qv::Touch& t) { return t.phase == qv::TouchPhase::Ended || t.phase == qv::TouchPhase::Canceled; }

// Drops the depth that the camera conversion may give, so the markers and the drag line lie at z =
// 0.
qv::Vec3 OnPlane(qv::Vec3 p) { return {p.x, p.y, 0.f}; }

}  // namespace

void PlayerController::RegisterTemplate(const std::string& name, const std::string& dataName) {
    RegisterFighterTemplate<PlayerController>(name, dataName);
}

bool PlayerController::IsPlayer1() const {
    const int n = PlayerNumber();
    return n == 1 || (n == 0 && ID == 1);
}

// ---------------------------------------------------------------- lifecycle

void PlayerController::Start() {
    StickMan::Start();
    isClick = false;
    tay0 = CombatHost::Get().TutorialMarker(0);
    tay1 = CombatHost::Get().TutorialMarker(1);
}

void PlayerController::Update() {
    // A stopped game clock (the pause) takes no input, and a drag under way lets go.
    if (qv::Time::timeScale == 0.f) {
        // Only a drag under way is dropped, so the bow and pose are reset once and not on every
        // paused frame.
        if (isClick) DropDrag();
        return;
    }
    GameController* gc = GameController::instance;
    if (!gc || gc->stateGame != StateGame::RunningGame || isFreeze) return;
    if (CombatHost::Get().IsItemTutorialShown()) {
        // Input is locked while the item tutorial shows: a drag begun before lets go, so no
        // markers or drawn bow hang on the screen.
        if (isClick) DropDrag();
        return;
    }

    // A value of 0 outside the two-player mode selects the scripted shot. That path skips
    // StickMan::Update, so the fighter does not move up and down while the hand markers play.
    if (gc->isPlayTutorial != 0 || GameController::IsPvP()) {
        // Runs before the checks below, so the body keeps moving while the pointer is over the
        // interface or the bow cannot fire yet.
        StickMan::Update();
        if (qv::UIEventSystem::IsPointerOverGameObject() || isDie || !canFire) return;
        if (GameController::IsPvP())
            UpdateTwoPlayer();
        else
            UpdateCampaign();
    } else {
        UpdateTutorial();
    }
}

void PlayerController::BeginShooting() {
    if (StickManAnimation* anim = stickManAnimation.get()) {
        anim->stateStickMan = StateStickMan::Shooting;
        anim->OnShooting();
    }
}

void PlayerController::UpdateTwoPlayer() {
    BowScript* b = bow.get();
    const int count = qv::Input::touchCount();
    if (!b || count == 0) return;
    // A new drag is looked for only in the last touch of the list; a drag already under way is
    // followed by its own index further down.
    const qv::Touch last = qv::Input::GetTouch(count - 1);
    if (last.phase == qv::TouchPhase::Began) {
        const qv::Vec3 p = WorldPoint(last.position);
        const float x = node()->GetPosition().x;
        // A fighter answers only to touches on its own half of the world, with x = 0 counted as
        // the right half. A touch at x = -3 starts a drag for a fighter at x = -5 and is ignored
        // by one at x = 5.
        if ((p.x < 0.f && x < 0.f) || (p.x >= 0.f && x >= 0.f)) {
            isClick = false;
            b->isInitial = true;
            startTouchMode2Player = p;
            indexTouch = count - 1;
            // The index is only a position in the list and shifts when another finger lifts, so
            // the finger's id is kept as well to recognise it again.
            fingerId = last.fingerId;
            isClick = true;
            BeginShooting();
            b->isInitial = false;
            b->drawingBow = true;
            b->startPos = p;
        }
    }
    if (!isClick) return;
    // An earlier touch has ended and the list has shrunk.
    if (indexTouch == count) --indexTouch;
    // Example: with two fingers down and indexTouch 1, lifting the other one leaves count 1. The
    // step above makes the index 0, and the id then confirms that the finger there is this
    // fighter's own.
    if (indexTouch < 0 || indexTouch >= count || qv::Input::GetTouch(indexTouch).fingerId != fingerId) {
        // The index no longer names this fighter's finger: follow the finger, or let the drag go.
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (qv::Input::GetTouch(i).fingerId == fingerId) found = i;
        if (found < 0) {
            // The finger left the list without its end being handled here, so there is no release
            // point to shoot from and the drag is cancelled without an arrow.
            DropDrag();
            return;
        }
        indexTouch = found;
    }
    const qv::Touch t = qv::Input::GetTouch(indexTouch);
    const qv::Vec3 q = WorldPoint(t.position);
    if (b->drawingBow) b->ContinueBowDraw(q - b->startPos, false);
    // The last pull above is applied before the shot, so the bow is drawn to the same offset that
    // FireArrow receives.
    if (Ended(t)) {
        if (b->drawingBow) b->FireArrow(q - b->startPos, false);
        isClick = false;
        fingerId = -1;
    }
}

void PlayerController::UpdateCampaign() {
    CombatHost& host = CombatHost::Get();
    // The bow comes from the host's first player, which may be another object than this one; this
    // fighter stands in when the host has none. The flag isClick is still this object's own.
    PlayerController* p1 = host.Player1();
    if (!p1) p1 = this;
    BowScript* b = p1->bow.get();
    const int count = qv::Input::touchCount();
    if (!b || count == 0) return;
    const DragLineParts drag = host.DragLine1();
    qv::LineRenderer* line = drag.line;
    qv::Node* endMarker = drag.endMarker;
    qv::Node* startMarker = drag.startMarker;

    const qv::Touch t = qv::Input::GetTouch(count - 1);
    const qv::Vec3 p = WorldPoint(t.position);
    // Clearing isClick sends this same frame into the start branch below, so a new touch replaces
    // a drag already under way and becomes its start point.
    if (t.phase == qv::TouchPhase::Began) {
        isClick = false;
        b->isInitial = true;
    }
    if (isClick) {
        if (endMarker) endMarker->SetPosition(OnPlane(p));
        if (line) {
            // The line needs two points before index 1 can be written.
            if (line->positionCount() < 2) line->SetPositionCount(2);
            line->SetPosition(1, OnPlane(p));
            qv::SetShown(line->node(), true);
        }
        qv::SetShown(endMarker, true);
        if (b->drawingBow) b->ContinueBowDraw(p - b->startPos, false);
    } else {
        BeginShooting();
        isClick = true;
        if (startMarker) {
            startMarker->SetPosition(OnPlane(p));
            startMarker->SetActive(true);
        }
        if (line) {
            if (line->positionCount() < 2) line->SetPositionCount(2);
            line->SetPosition(0, OnPlane(p));
            // Both ends start at the touch point, so the line has no length until the finger
            // moves.
            line->SetPosition(1, OnPlane(p));
        }
        // The start point is taken only from a bow marked as initial; otherwise the bow keeps its
        // earlier startPos.
        if (b->isInitial) {
            b->isInitial = false;
            b->drawingBow = true;
            b->startPos = p;
        }
    }
    if (Ended(t)) {
        HideDragLine();
        isClick = false;
        if (b->drawingBow) b->FireArrow(p - b->startPos, false);
    }
}

void PlayerController::UpdateTutorial() {
    BowScript* b = bow.get();
    if (!b) return;
    // The hand's marker plays the finger.
    if (isClick && qv::IsShown(tay1)) {
        // The pull is the marker's offset from where it first appeared, so the marker's movement
        // alone sets the aim and strength of the scripted shot.
        if (b->drawingBow) b->ContinueBowDraw(tay1->GetPosition() - b->startPos, false);
    } else if (!isClick && qv::IsShown(tay1)) {
        BeginShooting();
        isClick = true;
        if (b->isInitial) {
            b->isInitial = false;
            b->drawingBow = true;
            b->startPos = tay1->GetPosition();
        }
    }
    // tay0 showing ends the drag, and the arrow leaves with the last position of tay1, not that of
    // tay0.
    if (isClick && qv::IsShown(tay0)) {
        isClick = false;
        if (b->drawingBow && tay1) b->FireArrow(tay1->GetPosition() - b->startPos, false);
    }
}

void PlayerController::DropDrag() {
    isClick = false;
    fingerId = -1;
    if (BowScript* b = bow.get()) {
        b->ClearHintFire();
        // Back to the rest pose with the arrow still nocked; the next touch starts afresh.
        b->isInitial = true;
        b->countKeoCung = 0;
        // A dead fighter, or one that may not fire at the moment, is not given a bow ready to
        // shoot.
        if (!isDie && canFire) b->SetBeginFire(false, false);
        b->drawingBow = false;
    }
    if (StickManAnimation* anim = stickManAnimation.get(); anim && !isDie) {
        anim->stateStickMan = StateStickMan::Idle;
        anim->OnIdle();
    }
    HideDragLine();
}

// The argument picks the line: true for the campaign's and player 1's, false for player 2's.
void PlayerController::HideDragLine() { CombatHost::Get().HideDragLine(!GameController::IsPvP() || IsPlayer1()); }

// ---------------------------------------------------------------- hits and death

void PlayerController::GetHit(float damage, const std::string& part, qv::ParticleSystem* effectBody,
                              qv::ParticleSystem* effectHead, float angle) {
    // The base must run first, because CaculateBonus decides from the curHp it leaves.
    StickMan::GetHit(damage, part, effectBody, effectHead, angle);
    CaculateBonus(part);
    CombatHost::Get().OnPlayerHit();
}

void PlayerController::CaculateBonus(const std::string& part) {
    StickMan::CaculateBonus(part);
    // Further hits on a fallen fighter still arrive here; removing keeps them from scoring again
    // or starting a second removal. Burn deaths also come this way, called from
    // StickMan::ActiveFire with "Torso".
    if (curHp > 0.f || removing) return;
    // A fatal head hit is worth 2 points to the opponent, any other part 1.
    Fall(part == "Head" ? 2 : 1);
}

void PlayerController::GetBomb(float damage) {
    // A shield keeps bombs off completely.
    if (isShield) return;
    StickMan::GetBomb(damage);
    if (curHp > 0.f || removing) return;
    Fall(1);
}

void PlayerController::Fall(int opponentPoints) {
    removing = true;
    ReturnHealthBar();
    ReleaseOutfit();
    // Two players: the other side scores.
    GameController* gc = GameController::instance;
    if (gc && gc->modePlay == Mode::PvP) {
        const int n = PlayerNumber();
        if (n == 1) {
            gc->score2 += opponentPoints;
            CombatHost::Get().SetScoreTxtPlayer(false);
        } else if (n == 2) {
            gc->score1 += opponentPoints;
            CombatHost::Get().SetScoreTxtPlayer(true);
        }
    }
    StartCoroutine(DestroyFighter());
}

void PlayerController::ReleaseOutfit() { ReleaseHelmetOf(*this); }

void PlayerController::ReleaseHelmetOf(StickMan& fighter) {
    qv::Node* h = fighter.helmet.get();
    if (!h) return;
    h->SetParent(fighter.node(), true);
    qv::Vec2 armVelocity;
    // The velocity is read from the body two levels below the bow arm's pivot, the first child's
    // first child.
    if (qv::Node* arm = fighter.armToBowParent.get())
        if (qv::Node* c = arm->GetChild(0))
            if (qv::Node* cc = c->GetChild(0))
                if (auto* rb = cc->GetComponent<qv::Rigidbody2D>()) armVelocity = rb->velocity();
    if (auto* rb = h->GetComponent<qv::Rigidbody2D>()) {
        rb->SetConstraints(qv::RigidbodyConstraints2D::None);
        // The arm's velocity is applied as a force, so the helmet's resulting speed also depends
        // on its own body.
        rb->AddForce(armVelocity);
    }
}

qv::Routine PlayerController::DestroyFighter() {
    if (BowScript* b = bow.get()) b->ClearHintFire();
    if (qv::Node* s = effectShield.get()) s->SetActive(false);
    const bool pvp = GameController::IsPvP();
    // Worked out before the wait, so the drag line and OnPlayerGone are given the same side even
    // if the fighter's position changes in those 3 seconds.
    const bool first = !pvp || IsPlayer1();
    CombatHost::Get().HideDragLine(first);
    co_await qv::WaitForSeconds(3.f);
    if (pvp)
        if (BowScript* b = bow.get()) b->drawingBow = false;
    CombatHost::Get().OnPlayerGone(*this, pvp, first);
    // Must come last: OnPlayerGone receives this fighter and reads it while it still exists.
    node()->scene()->Destroy(node());
}
