/*
 * Poses a standing fighter by arithmetic, without animation clips. While the state is Idle, Update
 * steps the torso's sway, passes the bow its angle and solves the legs last, because they depend
 * on where the torso has just put the hips. OnShooting puts the torso back at rest and solves the
 * legs once. Both measure from the rest position that TakeRest records.
 */
#include "combat/stick_man_animation.hpp"

#include "combat/bow_script.hpp"
#include "combat/pose_rules.hpp"
#include "combat/stick_man.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

// The latch keeps a later call from recording a swayed torso as the rest position. The fighter
// lookup stands before it, so a link that is still null is tried again on each call.
void StickManAnimation::TakeRest() {
    if (!stickMan) stickMan = node()->GetComponent<StickMan>();
    if (restTaken) return;
    restTaken = true;
    r0 = PoseRules::kLegBone;
    if (qv::Node* t = torso.get()) startPosTorso = t->localPosition();
}

void StickManAnimation::Awake() { TakeRest(); }
void StickManAnimation::Start() { TakeRest(); }

void StickManAnimation::OnStart() { OnIdle(); }

void StickManAnimation::OnIdle() {
    TakeRest();
    stateStickMan = StateStickMan::Idle;
    curAngle = PoseRules::kSwayStartAngle;
    // The sway continues from the torso's present height, so entering idle causes no jump.
    if (qv::Node* t = torso.get()) curPos = t->localPosition().y;
    dir = -1.f;
}

void StickManAnimation::OnShooting() {
    TakeRest();
    if (qv::Node* t = torso.get()) t->SetLocalPosition(startPosTorso);
    PoseLegs(true);
}

void StickManAnimation::Update() {
    StickMan* s = stickMan.get();
    if (!s || s->isDie || s->isFreeze || stateStickMan != StateStickMan::Idle) return;
    qv::Node* t = torso.get();
    if (!t) return;
    PoseRules::Sway sway{curPos, curAngle, dir};
    PoseRules::StepSway(sway, qv::Time::smoothDeltaTime, speed, speedAngle, startPosTorso.y);
    curPos = sway.curPos;
    curAngle = sway.curAngle;
    dir = sway.dir;
    t->SetLocalPosition({startPosTorso.x, curPos, 0.f});
    BowScript* b = s->bow.get();
    // A bow linked to a different fighter has not synced this one's facing, so PoseLegs must do it
    // then, as it must when there is no bow.
    if (b) b->OnStickManIdle(curAngle);
    // The bow's pose has just brought this fighter's facing in step; the legs need not again.
    PoseLegs(!b || b->stickMan.get() != s);
}

void StickManAnimation::PoseLegs(bool syncFacing) {
    qv::Node *lu = L_LegUpper.get(), *ll = L_LegLower.get(), *ru = R_LegUpper.get(), *rl = R_LegLower.get();
    // Nothing between the two legs turns the fighter round: one look at its facing serves both.
    if (syncFacing && ((lu && ll) || (ru && rl)))
        if (StickMan* s = stickMan.get()) s->SyncFacing();
    SolveLeg(lu, ll, false);
    SolveLeg(ru, rl, false);
}

// Facing is synced before the joint positions are read, and both are read before either bone
// turns. Without a fighter the leg is solved as right-facing.
void StickManAnimation::SolveLeg(qv::Node* upper, qv::Node* lower, bool syncFacing) {
    if (!upper || !lower) return;
    StickMan* s = stickMan.get();
    if (s && syncFacing) s->SyncFacing();
    const bool right = !s || s->facesRight();
    const PoseRules::TwoBone leg = PoseRules::SolveLeg(upper->GetPosition().xy(), lower->GetPosition().xy(), r0, right);
    upper->SetRotation(leg.upperDeg);
    lower->SetRotation(leg.lowerDeg);
}

void StickManAnimation::CaculateLLeg() { SolveLeg(L_LegUpper.get(), L_LegLower.get()); }
void StickManAnimation::CaculateRLeg() { SolveLeg(R_LegUpper.get(), R_LegLower.get()); }
