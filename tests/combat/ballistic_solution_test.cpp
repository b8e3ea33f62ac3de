#include <gtest/gtest.h>
#include <cstdio>
#include "combat/ballistic_solution.hpp"
#include "tests/combat/enemy_scene_fixture.hpp"

TEST(Scratch, LaunchOffset) {
    for (int control = 0; control < 2; ++control) {
    EnemyScene s(7, [control] { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); });
    s.StartLevel(10);
    EnemyController* e = s.enemy();
    ASSERT_TRUE(e);
    s.player()->isJump = true;
    BowScript* b = e->bow.get();
    auto plan = BallisticSolution::CaculateAngleAndForceToTarget(*b, false);
    float deg = b->angleAutoFire * qv::kRad2Deg;
    qv::Vec3 dir{1.f, std::tan(deg * qv::kDeg2Rad), 0.f};
    for (int i = 0; i < 3; ++i) { BallisticSolution::EnemyContinueBowDraw(*b, dir, true, b->forceAutoFire); }
    qv::Node* arrow = b->currentArrow.get();
    b->FireArrow(dir * b->forceAutoFire, true);
    for (int i = 0; i < plan.steps; ++i) s.scene->Frame(0.02f);
    qv::Vec2 p = arrow->GetPosition().xy();
    std::printf("control %d target %f %f arrow %f %f steps %d\n", control, plan.target.x, plan.target.y, p.x, p.y, plan.steps);
    }
}
