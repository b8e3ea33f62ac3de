/*
 * Plans a computer fighter's shot and poses its bow for it. CaculateAngleAndForceToTarget gathers
 * the match state, and Plan picks the kind of shot, its target and its step count. Solve turns an
 * aimed target into launch speeds, and FromSpeeds turns those into an angle and a pull.
 * LaunchPoint then feeds the drawn arrow's position back into Aim, and the result is stored on the
 * bow. EnemyContinueBowDraw shows one frame of a draw, and its nock arithmetic must match
 * LaunchPoint's or the solved shot would start from the wrong place.
 */
#include "combat/ballistic_solution.hpp"

#include <cmath>

#include "combat/arrow.hpp"
#include "combat/bow_rules.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/enemy_rules.hpp"
#include "combat/game_play_process.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace {

using Solution = BallisticSolution;

// A shot anywhere in front of the bow: from 55 degrees up to 30 down, pulled 2 to 5.
Solution::AutoFire AnyShot(bool signedPull) {
    Solution::AutoFire f;
    f.angle = qv::Random::Range(-55.f, 30.f) * qv::kDeg2Rad;
    const float pull = qv::Random::Range(2.f, 5.f);
    if (signedPull) {
        const float sign = qv::Random::Range(0, 2) == 0 ? 1.f : -1.f;
        // The draw vector (1, tan angle) is 1 / cos long, so scaling the pull by cos makes the
        // drawn length equal the pull itself.
        f.force = sign * pull * std::cos(f.angle);
    } else {
        f.force = std::fabs(pull * std::cos(f.angle));
    }
    return f;
}

qv::Vec3 WorldOf(const qv::Ref<qv::Node>& n) { return n ? n->GetPosition() : qv::Vec3{}; }

void Show(const qv::Ref<qv::Node>& n) {
    if (qv::Node* p = n.get()) p->SetActive(true);
}

}  // namespace

int BallisticSolution::StepsFor(float distance) {
    // Written as a negated test so that a NaN distance also gives one step. A distance of 3.7
    // truncates to 3 and gives 6 steps.
    if (!(distance >= 1.f)) return 1;
    return 2 * static_cast<int>(std::trunc(distance));
}

BallisticSolution::Speeds BallisticSolution::Solve(qv::Vec2 from, qv::Vec2 to, int steps, float gravity, float dt) {
    const float n = static_cast<float>(steps < 1 ? 1 : steps);
    Speeds s;
    s.vx = (to.x - from.x) / (n * dt);
    // Gravity acts after each move, so n steps lose gravity x dt x dt x (n - 1) x n / 2 of height,
    // which is added back here. With n = 4, dt = 0.02, gravity 1 and a target 2 to the right, vx
    // is 25 and vy is 0.03. dt must not be zero.
    s.vy = (to.y - from.y + gravity * (n - 1.f) * n * dt * dt / 2.f) / (n * dt);
    return s;
}

BallisticSolution::AutoFire BallisticSolution::FromSpeeds(Speeds s, float ratioPerForce, int control) {
    float a = std::atan2(s.vy, s.vx);
    // The pull is taken before the mirror: the draw's length pull / |cos| must give back |vx|.
    const float c = std::cos(a);
    if (control == 0) a = GamePlayProcess::CaculateAngle(a);
    AutoFire f;
    f.angle = -a;
    // Multiplying by cos cancels the draw's 1 / cos stretch. Speeds (14, 14) with ratio 7 give 2 x
    // 0.707 = 1.41, and the draw is then 2 long again.
    f.force = ratioPerForce != 0.f ? std::fabs(s.vx / ratioPerForce * c) : 0.f;
    return f;
}

BallisticSolution::ShotPlan BallisticSolution::Plan(const ShotInput& in, bool isShot) {
    ShotPlan plan;
    if (!in.hasPlayer) {
        plan.kind = Kind::Random;
        plan.fire = AnyShot(true);
        return plan;
    }
    qv::Vec2 t{in.torso.x, in.torso.y - 2.f};
    // Counted before any displacement below, so a missed shot keeps the flight time of the
    // straight one.
    plan.steps = StepsFor(qv::Vec2::Distance(t, in.from));
    plan.kind = Kind::Exact;
    // The item tutorial's sure shot outranks both the mercy and a wanted miss: the tutorial
    // waits for that hit.
    if (in.level <= 5 && in.playerHurt && !in.sureHit) {
        // The first levels go easy on a player who is already hurt: far short or far over.
        plan.kind = Kind::Mercy;
        // The shift grows with the number of arrows: downwards 5 to 8.5 for one, 12 to 17 for a
        // double bow, 16.25 to 20 for a triple. A bow flagged as both counts as triple.
        if (qv::Random::Range(0, 2) == 0) {
            t.y -= in.tripleBow  ? qv::Random::Range(6.5f, 8.f) * 2.5f
                   : in.doubleBow ? qv::Random::Range(6.f, 8.5f) * 2.f
                                  : qv::Random::Range(5.f, 8.5f);
        } else {
            t.y += in.tripleBow  ? qv::Random::Range(7.f, 8.5f) * 3.f
                   : in.doubleBow ? qv::Random::Range(6.f, 8.5f) * 2.f
                                  : qv::Random::Range(5.f, 8.5f) * 1.5f;
        }
    } else if (isShot && !in.sureHit) {
        // The share is the chance of a displaced aim; a draw at or above it goes wild and returns
        // without a target or speeds.
        if (qv::Random::Value() >= EnemyRules::DisplacedShare(in.level)) {
            plan.kind = Kind::Wild;
            plan.fire = AnyShot(false);
            return plan;
        }
        plan.kind = Kind::Displaced;
        if (qv::Random::Range(0, 2) == 0)
            t.y += qv::Random::Range(7.5f, 9.f);
        else
            t.x += qv::Random::Range(5.f, 7.f);
    }
    plan.target = t;
    Aim(plan, in.from, in);
    return plan;
}

void BallisticSolution::Aim(ShotPlan& plan, qv::Vec2 from, const ShotInput& in) {
    if (!IsAimed(plan.kind)) return;
    // The steps are not counted again, so a new launch point changes the speeds but not the flight
    // time.
    plan.speeds = Solve(from, plan.target, plan.steps, in.gravity, in.dt);
    plan.fire = FromSpeeds(plan.speeds, in.ratioPerForce, in.control);
}

qv::Vec2 BallisticSolution::LaunchPoint(BowScript& bow, AutoFire fire) {
    // The draw's own arithmetic: the angle goes through degrees and back, as the controllers
    // turn the bow.
    const float deg = fire.angle * qv::kRad2Deg;
    const qv::Vec3 diff = qv::Vec3{1.f, std::tan(deg * qv::kDeg2Rad), 0.f} * fire.force;
    // The bow is turned before the nock is read, because the arrow's position depends on the pose.
    bow.OnStickManIdle(bow.AimAngle(diff, true));
    if (fire.force == 0.f || std::isnan(fire.force)) return bow.GetArrowPositionForDraw({}).xy();
    return bow.GetArrowPositionForDraw(diff * 5.f).xy();
}

BallisticSolution::ShotPlan BallisticSolution::CaculateAngleAndForceToTarget(BowScript& bow, bool isShot) {
    ShotInput in;
    GameController* gc = GameController::instance;
    in.level = gc ? std::max(gc->level, 1) : 1;
    in.control = gc ? gc->control : 0;
    in.ratioPerForce = bow.ratioPerForce;
    in.dt = qv::Time::fixedDeltaTime;
    in.tripleBow = bow.isTrippleArrowTogether || bow.isTrippleArrowDiscrete;
    in.doubleBow = bow.isDoubleArrowTogether || bow.isDoubleArrowDiscrete;
    if (const ::Arrow* a = bow.currentArrow ? bow.currentArrow->GetComponent<::Arrow>() : nullptr) in.gravity = a->gravity;

    StickMan* self = bow.stickMan.get();
    PlayerController* player = CombatHost::Get().Player1();
    qv::Rigidbody2D* torso = player ? player->torsoBody() : nullptr;
    // If the player, its torso, this fighter or its bow arm is missing, hasPlayer stays false and
    // Plan falls back to a random shot.
    if (player && torso && self && self->armToBowParent) {
        in.hasPlayer = true;
        in.torso = torso->node()->GetPosition().xy();
        in.playerHurt = player->curHp < player->hp;
        in.sureHit = CombatHost::Get().AutoExactly() == 1;
        in.from = self->armToBowParent->GetPosition().xy();
    }
    // This first plan is solved from the bow arm and makes all the random draws; the rounds below
    // only solve again, so kind and target stay fixed.
    ShotPlan plan = Plan(in, isShot);
    if (in.hasPlayer && IsAimed(plan.kind)) {
        // The launch point moves a little with the angle: a few rounds settle it.
        for (int round = 0; round < 3; ++round) Aim(plan, LaunchPoint(bow, plan.fire), in);
    }
    bow.angleAutoFire = plan.fire.angle;
    bow.forceAutoFire = plan.fire.force;
    return plan;
}

void BallisticSolution::EnemyContinueBowDraw(BowScript& bow, qv::Vec3 diff, bool isAuto, float force) {
    StickMan* s = bow.stickMan.get();
    qv::Vec3 nock;
    // diff stays unscaled in this case, so AimAngle below still gets the direction to turn to.
    if (force == 0.f || std::isnan(force)) {
        // The bow turns with the string at rest.
        nock = bow.GetArrowPositionForDraw({});
        bow.diffToLineBow = {};
    } else {
        diff = diff * force;
        nock = bow.GetArrowPositionForDraw(diff * 5.f);
        // The sound starts only on the first pulled frame; the count then rises every frame and
        // must be back at 0 before it can play again.
        if (bow.countKeoCung == 0)
            if (SoundAndAudioManager* sm = SoundAndAudioManager::instance; sm && s)
                sm->SetAudioHuman(s->audioSource.get(), sm->keoCung);
        ++bow.countKeoCung;
        bow.diffToLineBow = BowRules::StringPullOffset(WorldOf(bow.MinDrawAnchor), WorldOf(bow.MaxDrawAnchor),
                                                       BowRules::Magnitude(diff));
    }
    Show(bow.currentArrow);
    // Only the together bows show their extra arrows during the draw; the discrete ones show just
    // the current arrow.
    if (bow.isTrippleArrowTogether) {
        Show(bow.currentArrow1);
        Show(bow.currentArrow2);
    } else if (bow.isDoubleArrowTogether) {
        Show(bow.currentArrow1);
    }
    if (qv::Node* arrow = bow.currentArrow.get()) arrow->SetPosition(nock);
    const float a = bow.AimAngle(diff, isAuto);
    // Shaft, head, bow arm and string arm at the aim (the nocked arrow rides on the shaft).
    bow.OnStickManIdle(a);
    if (qv::Node* arrow = bow.currentArrow.get()) {
        const float bowScale = bow.node()->localScale().x;
        const float fighterScale = s ? s->node()->localScale().x : 1.f;
        // A negative x scale mirrors the angle: 30 degrees becomes -30 when one of the two scales
        // is -1, and stays 30 when both are.
        arrow->SetRotation(a * qv::kRad2Deg * bowScale * fighterScale);
    }
    // Having no game controller counts as the campaign, so the hint is still computed for a
    // player's fighter.
    const bool campaign = !GameController::instance || GameController::instance->modePlay == Mode::Endless;
    if (campaign && s && s->isPlayer) bow.CaculateHintFire(diff, a);
    bow.RenderBowString();
}
