// The computer's shot: the closed-form solution lands on its point to the step, the bow's own
// release turns the plan back into the solved speeds, and the level's misses and mercy behave as
// the rules say.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/arrow_rules.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/bow_rules.hpp"
#include "combat/enemy_rules.hpp"
#include "engine/core/random.hpp"
#include "tests/combat/enemy_scene_fixture.hpp"

namespace {

using BS = BallisticSolution;

// Runs the flight rule for `steps` fixed steps.
qv::Vec2 Fly(qv::Vec2 from, BS::Speeds s, int steps, float g, float dt) {
    float vy = s.vy;
    qv::Vec2 p = from;
    for (int i = 0; i < steps; ++i) ArrowRules::Step(p, s.vx, vy, g, dt);
    return p;
}

// What the bow's release gives an arrow for a computer draw of the plan: the draw is the vector
// (1, tan angle) x pull, the angle having gone through degrees as the controllers turn the bow.
BS::Speeds Release(BS::AutoFire f, bool facesRight, float ratioPerForce, float maxForce, float maxAngle) {
    const float deg = f.angle * qv::kRad2Deg;
    const qv::Vec3 diff = qv::Vec3{1.f, std::tan(deg * qv::kDeg2Rad), 0.f} * f.force;
    const float a = BowRules::AimAngle(diff, facesRight, true, maxAngle);
    const BowRules::LaunchSpeeds s = BowRules::BaseSpeeds(a, BowRules::PullForce(diff, maxForce), ratioPerForce, facesRight);
    return {s.horizontal, s.vertical};
}

BS::ShotInput Input(int level, bool hurt = false) {
    BS::ShotInput in;
    in.hasPlayer = true;
    in.torso = {-10.f, -3.f};
    in.playerHurt = hurt;
    in.from = {11.f, -1.f};
    in.level = level;
    return in;
}

}  // namespace

TEST(BallisticSolution, TenUnitsAwayWithGravityOneNeedsTwentyStepsAndLandsLevel) {
    const int n = BS::StepsFor(10.f);
    ASSERT_EQ(n, 20);
    const BS::Speeds s = BS::Solve({0, 0}, {10, 0}, n, 1.f, 0.02f);
    EXPECT_FLOAT_EQ(s.vx, 25.f);
    EXPECT_NEAR(s.vy, 0.19f, 1e-6f);
    const qv::Vec2 end = Fly({0, 0}, s, n, 1.f, 0.02f);
    EXPECT_NEAR(end.x, 10.f, 1e-4f);
    EXPECT_NEAR(end.y, 0.f, 1e-5f);
    // One step short the arrow is still above the line; it is back at the bow's height on step 20.
    EXPECT_GT(Fly({0, 0}, s, n - 1, 1.f, 0.02f).y, 0.f);
}

TEST(BallisticSolution, StepsAreTwicePerWholeUnitAndADirectShotBelowOneUnit) {
    const struct {
        float distance;
        int steps;
    } cases[] = {{0.f, 1}, {0.4f, 1}, {0.999f, 1}, {1.f, 2}, {1.9f, 2}, {2.f, 4}, {10.7f, 20}, {23.99f, 46}};
    for (const auto& c : cases) EXPECT_EQ(BS::StepsFor(c.distance), c.steps) << c.distance;
    // The direct shot of a close target reaches it in its one step.
    const BS::Speeds s = BS::Solve({1.f, 2.f}, {1.6f, 2.3f}, BS::StepsFor(0.67f), 1.f, 0.02f);
    const qv::Vec2 end = Fly({1.f, 2.f}, s, 1, 1.f, 0.02f);
    EXPECT_NEAR(end.x, 1.6f, 1e-5f);
    EXPECT_NEAR(end.y, 2.3f, 1e-5f);
}

TEST(BallisticSolution, TheBowsReleaseGivesBackTheSolvedSpeedsFromEitherSide) {
    // control 0: the computer stands on the right and shoots left; control 1 the other way.
    for (int control = 0; control < 2; ++control) {
        const float side = control == 0 ? 1.f : -1.f;
        const qv::Vec2 from{12.f * side, -2.f};
        for (qv::Vec2 to : {qv::Vec2{-9.f * side, -6.f}, qv::Vec2{-14.f * side, 3.f}, qv::Vec2{-4.f * side, -1.f}}) {
            const int n = BS::StepsFor(qv::Vec2::Distance(from, to));
            const BS::Speeds s = BS::Solve(from, to, n, 1.f, 0.02f);
            const BS::AutoFire f = BS::FromSpeeds(s, 7.f, control);
            const BS::Speeds back = Release(f, control == 1, 7.f, 4.6f, 60.f);
            EXPECT_NEAR(back.vx, s.vx, 1e-3f) << control;
            EXPECT_NEAR(back.vy, s.vy, 1e-3f) << control;
            const qv::Vec2 end = Fly(from, back, n, 1.f, 0.02f);
            EXPECT_NEAR(end.x, to.x, 2e-3f);
            EXPECT_NEAR(end.y, to.y, 2e-3f);
        }
    }
}

TEST(BallisticSolution, AimsTwoUnitsBelowTheTorsoUnlessAMissIsWanted) {
    qv::Random::InitState(3);
    const BS::ShotInput in = Input(12);
    const BS::ShotPlan plan = BS::Plan(in, false);
    EXPECT_EQ(plan.kind, BS::Kind::Exact);
    EXPECT_FLOAT_EQ(plan.target.x, -10.f);
    EXPECT_FLOAT_EQ(plan.target.y, -5.f);
    EXPECT_EQ(plan.steps, BS::StepsFor(qv::Vec2::Distance(plan.target, in.from)));
    const qv::Vec2 end = Fly(in.from, plan.speeds, plan.steps, in.gravity, in.dt);
    EXPECT_NEAR(end.x, -10.f, 1e-3f);
    EXPECT_NEAR(end.y, -5.f, 1e-3f);
}

TEST(BallisticSolution, TheItemTutorialsSureShotLandsOnAHurtPlayerEvenWhenAMissIsAsked) {
    qv::Random::InitState(5);
    for (bool isShot : {false, true}) {
        BS::ShotInput in = Input(3, /*hurt=*/true);
        in.sureHit = true;
        const BS::ShotPlan plan = BS::Plan(in, isShot);
        ASSERT_EQ(plan.kind, BS::Kind::Exact) << "isShot " << isShot;
        const qv::Vec2 end = Fly(in.from, plan.speeds, plan.steps, in.gravity, in.dt);
        EXPECT_NEAR(end.x, in.torso.x, 1e-3f);
        EXPECT_NEAR(end.y, in.torso.y - 2.f, 1e-3f);
    }
}

TEST(BallisticSolution, MercyAtLevelThreeMissesAHurtPlayerEveryTime) {
    qv::Random::InitState(11);
    int shortMisses = 0, longMisses = 0;
    for (bool isShot : {false, true}) {
        for (int i = 0; i < 400; ++i) {
            BS::ShotInput in = Input(3, /*hurt=*/true);
            const BS::ShotPlan plan = BS::Plan(in, isShot);
            ASSERT_EQ(plan.kind, BS::Kind::Mercy);
            const float dy = plan.target.y - (in.torso.y - 2.f);
            EXPECT_FLOAT_EQ(plan.target.x, in.torso.x);
            // A single bow: lowered by [5, 8.5] or raised by [5, 8.5] x 1.5.
            if (dy < 0.f) {
                ++shortMisses;
                EXPECT_GE(-dy, 5.f - 1e-4f);
                EXPECT_LE(-dy, 8.5f + 1e-4f);
            } else {
                ++longMisses;
                EXPECT_GE(dy, 7.5f - 1e-4f);
                EXPECT_LE(dy, 12.75f + 1e-4f);
            }
        }
    }
    EXPECT_GT(shortMisses, 300);
    EXPECT_GT(longMisses, 300);
    // A triple bow throws its misses wider.
    BS::ShotInput triple = Input(3, true);
    triple.tripleBow = true;
    for (int i = 0; i < 200; ++i) {
        const BS::ShotPlan plan = BS::Plan(triple, false);
        const float dy = plan.target.y - (triple.torso.y - 2.f);
        EXPECT_TRUE((dy <= -16.25f + 1e-3f && dy >= -20.f - 1e-3f) || (dy >= 21.f - 1e-3f && dy <= 25.5f + 1e-3f)) << dy;
    }
}

TEST(BallisticSolution, AtFullHealthTheFirstLevelsFollowTheRequest) {
    qv::Random::InitState(5);
    for (int level : {1, 3, 5}) {
        EXPECT_EQ(BS::Plan(Input(level), false).kind, BS::Kind::Exact) << level;
        for (int i = 0; i < 50; ++i) {
            const BS::Kind k = BS::Plan(Input(level), true).kind;
            EXPECT_TRUE(k == BS::Kind::Wild || k == BS::Kind::Displaced) << level;
        }
    }
    // From level 6 a hurt player is no longer spared.
    EXPECT_EQ(BS::Plan(Input(6, true), false).kind, BS::Kind::Exact);
}

TEST(BallisticSolution, AtLevelThirtyThreeMissesInTenAreWild) {
    EXPECT_NEAR(EnemyRules::DisplacedShare(30), 0.7f, 1e-6f);
    EXPECT_NEAR(EnemyRules::DisplacedShare(1), 0.1f, 1e-6f);
    EXPECT_NEAR(EnemyRules::DisplacedShare(10), 0.09f * std::pow(1.08f, 10.f), 1e-5f);
    qv::Random::InitState(30);
    const int total = 6000;
    int wild = 0, raised = 0, pushed = 0;
    for (int i = 0; i < total; ++i) {
        const BS::ShotInput in = Input(30);
        const BS::ShotPlan p = BS::Plan(in, true);
        if (p.kind == BS::Kind::Wild) {
            ++wild;
            // Anywhere from 55 degrees up to 30 down, pulled 2 to 5 along the aim.
            EXPECT_GE(p.fire.angle, -55.f * qv::kDeg2Rad - 1e-5f);
            EXPECT_LE(p.fire.angle, 30.f * qv::kDeg2Rad + 1e-5f);
            EXPECT_GE(p.fire.force, 0.f);
            EXPECT_LE(p.fire.force, 5.f + 1e-5f);
            continue;
        }
        ASSERT_EQ(p.kind, BS::Kind::Displaced);
        const qv::Vec2 aim{in.torso.x, in.torso.y - 2.f};
        if (p.target.y != aim.y) {
            ++raised;
            EXPECT_FLOAT_EQ(p.target.x, aim.x);
            EXPECT_GE(p.target.y - aim.y, 7.5f - 1e-4f);
            EXPECT_LE(p.target.y - aim.y, 9.f + 1e-4f);
        } else {
            ++pushed;
            EXPECT_GE(p.target.x - aim.x, 5.f - 1e-4f);
            EXPECT_LE(p.target.x - aim.x, 7.f + 1e-4f);
        }
    }
    const double share = static_cast<double>(wild) / total;
    EXPECT_NEAR(share, 0.3, 0.02);
    EXPECT_NEAR(static_cast<double>(raised) / (raised + pushed), 0.5, 0.04);
}

TEST(BallisticSolution, WithoutAPlayerEveryShotIsRandomWithEitherSignOfPull) {
    qv::Random::InitState(9);
    BS::ShotInput none;
    int negative = 0, positive = 0;
    for (int i = 0; i < 500; ++i) {
        const BS::ShotPlan p = BS::Plan(none, i % 2 == 0);
        ASSERT_EQ(p.kind, BS::Kind::Random);
        EXPECT_GE(p.fire.angle, -55.f * qv::kDeg2Rad - 1e-5f);
        EXPECT_LE(p.fire.angle, 30.f * qv::kDeg2Rad + 1e-5f);
        const float pull = std::fabs(p.fire.force) / std::cos(p.fire.angle);
        EXPECT_GE(pull, 2.f - 1e-3f);
        EXPECT_LE(pull, 5.f + 1e-3f);
        (p.fire.force < 0.f ? negative : positive)++;
    }
    EXPECT_GT(negative, 150);
    EXPECT_GT(positive, 150);
}

// ---------------------------------------------------------------- in the arena

namespace {

// Draws the planned shot the way the computer does (turn, pull, release) and returns the arrow.
qv::Node* DrawAndRelease(BowScript& bow) {
    const float deg = bow.angleAutoFire * qv::kRad2Deg;
    const qv::Vec3 dir{1.f, std::tan(deg * qv::kDeg2Rad), 0.f};
    BallisticSolution::EnemyContinueBowDraw(bow, dir, true, 0.f);
    BallisticSolution::EnemyContinueBowDraw(bow, dir, true, bow.forceAutoFire * 0.5f);
    BallisticSolution::EnemyContinueBowDraw(bow, dir, true, bow.forceAutoFire);
    qv::Node* arrow = bow.currentArrow.get();
    bow.FireArrow(dir * bow.forceAutoFire, true);
    return arrow;
}

}  // namespace

TEST(BallisticSolutionInArena, TheArrowReachesTheTargetPointOnTheStepFromEitherSide) {
    for (int control = 0; control < 2; ++control) {
        EnemyScene s(7 + control, [control] { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); });
        s.StartLevel(10);
        s.gc->stateGame = StateGame::StartGame;  // the fighters' own cycles stand still
        EnemyController* e = s.enemy();
        ASSERT_TRUE(e && s.player());
        // The player lets arrows through, so the flight can be followed to its target point.
        s.player()->isJump = true;
        const BS::ShotPlan plan = BS::CaculateAngleAndForceToTarget(*e->bow, false);
        ASSERT_EQ(plan.kind, BS::Kind::Exact);
        const qv::Vec2 torso = s.player()->torsoBody()->node()->GetPosition().xy();
        EXPECT_FLOAT_EQ(plan.target.x, torso.x);
        EXPECT_FLOAT_EQ(plan.target.y, torso.y - 2.f);
        qv::Node* arrow = DrawAndRelease(*e->bow);
        ASSERT_TRUE(arrow);
        // One fixed step per frame of exactly the fixed step.
        for (int i = 0; i < plan.steps; ++i) s.scene->Frame(qv::Time::fixedDeltaTime);
        const qv::Vec2 at = arrow->GetPosition().xy();
        EXPECT_NEAR(at.x, plan.target.x, 1e-3f) << "control " << control;
        EXPECT_NEAR(at.y, plan.target.y, 1e-3f) << "control " << control;
    }
}

TEST(BallisticSolutionInArena, AnExactShotHitsThePlayer) {
    for (int control = 0; control < 2; ++control) {
        EnemyScene s(21 + control, [control] { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); });
        s.StartLevel(8);
        s.gc->stateGame = StateGame::StartGame;  // the fighters' own cycles stand still
        EnemyController* e = s.enemy();
        ASSERT_TRUE(e && s.player());
        const float before = s.player()->curHp;
        BS::CaculateAngleAndForceToTarget(*e->bow, false);
        DrawAndRelease(*e->bow);
        s.StepSeconds(2.f);
        EXPECT_LT(s.player()->curHp, before) << "control " << control;
    }
}
