// The enemy's own firing cycle in the arena: the shot it plans and draws lands on its point to
// the step, a hurt player in the first levels is always missed, and with nobody to shoot at it
// shoots anywhere and raises no shield.
#include <gtest/gtest.h>

#include <set>

#include "combat/arrow_rules.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/stick_man_animation.hpp"
#include "tests/combat/enemy_scene_fixture.hpp"

namespace {

// Counts the computer fighters' arrows as they leave the string (a pooled arrow comes back).
struct ShotCounter {
    std::set<Arrow*> flying;
    int shots = 0;
    void Look(const EnemyScene& s) {
        std::set<Arrow*> now;
        for (Arrow* a : s.flyingArrows())
            if (a->ownArrow == OwnArrow::Enemy) {
                now.insert(a);
                if (!flying.count(a)) ++shots;
            }
        flying.swap(now);
    }
};

// Steps until a computer fighter's arrow leaves the string; it is caught on the frame of the
// release, before its first step of flight.
Arrow* NextEnemyArrow(EnemyScene& s, float seconds) {
    Arrow* found = nullptr;
    s.StepUntil(
        [&] {
            for (Arrow* a : s.flyingArrows())
                if (a->ownArrow == OwnArrow::Enemy) found = a;
            return found != nullptr;
        },
        seconds);
    return found;
}

}  // namespace

TEST(EnemyCycleInArena, ItsOwnSureShotMeetsTheTargetPointOnTheStep) {
    for (int control = 0; control < 2; ++control) {
        SCOPED_TRACE(control);
        EnemyScene s(31 + control, [control] { qv::PlayerPrefs::SetInt(GamePlayVariable::control, control); });
        s.StartLevel(1);  // no moving fight: both stand still
        PlayerController* p = s.player();
        EnemyController* e = s.enemy();
        ASSERT_TRUE(p && e);
        // The player stands still (no sway) and lets the arrow through, so its flight can be
        // followed to the point; the item tutorial's switch makes the next shot a sure one.
        p->stickManAnimation->stateStickMan = StateStickMan::None;
        p->isJump = true;
        s.manager->autoExactly = 1;
        Arrow* a = NextEnemyArrow(s, 5.f);
        ASSERT_TRUE(a) << "the enemy did not shoot";
        EXPECT_EQ(s.manager->autoExactly, 2);
        const qv::Vec2 torso = p->torsoBody()->node()->GetPosition().xy();
        const qv::Vec2 target{torso.x, torso.y - 2.f};
        const int steps = BallisticSolution::StepsFor(qv::Vec2::Distance(target, e->armToBowParent->GetPosition().xy()));
        qv::Vec2 at = a->node()->GetPosition().xy();
        float vy = a->verticalSpeed;
        for (int i = 0; i < steps; ++i) ArrowRules::Step(at, a->horizontalSpeed, vy, a->gravity, qv::Time::fixedDeltaTime);
        EXPECT_NEAR(at.x, target.x, 2e-3f);
        EXPECT_NEAR(at.y, target.y, 2e-3f);
        // The bow was turned to the planned angle before the pull grew: it released at it.
        EXPECT_EQ(e->angleFire, e->rdAngleFire);
        EXPECT_EQ(e->forceFire, e->rdForceFire);
    }
}

TEST(EnemyCycleInArena, AtLevelThreeAHurtPlayerIsNeverHit) {
    EnemyScene s(4);
    s.StartLevel(3);
    PlayerController* p = s.player();
    ASSERT_TRUE(p);
    p->curHp = p->hp - 1.f;
    const float hurt = p->curHp;
    ShotCounter shots;
    for (int i = 0; i < 60 * 90; ++i) {
        s.Step(1);
        shots.Look(s);
    }
    EXPECT_GE(shots.shots, 10) << "the enemy should have shot a good few times in 90 s";
    EXPECT_EQ(p->curHp, hurt);
}

TEST(EnemyCycleInArena, WithoutAPlayerItShootsAnywhereAndRaisesNoShield) {
    // The same fight twice at a level where shields come often: once with the player standing
    // (some shots come with a shield), once with the player gone (shots, never a shield).
    for (bool withPlayer : {true, false}) {
        SCOPED_TRACE(withPlayer);
        EnemyScene s(6);
        s.StartLevel(1000);
        ASSERT_TRUE(s.player());
        if (withPlayer) {
            s.Immortal();
        } else {
            s.scene->DestroyImmediate(s.player()->node());
            ASSERT_FALSE(s.manager->player1);
        }
        ShotCounter shots;
        int shields = 0;
        std::set<EnemyController*> shielded;
        for (int i = 0; i < 60 * 120; ++i) {
            s.Step(1);
            shots.Look(s);
            for (EnemyController* e : s.enemies())
                if (e->isShield && shielded.insert(e).second) ++shields;
                else if (!e->isShield) shielded.erase(e);
        }
        EXPECT_GE(shots.shots, 30);
        if (withPlayer)
            EXPECT_GE(shields, 1);
        else
            EXPECT_EQ(shields, 0);
    }
}
