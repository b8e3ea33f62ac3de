// The interface's skeleton driver and the scaling choice.
#include "combat/move_mobile.hpp"
#include "combat/skeleton_anim_controller.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

TEST(SkeletonAnimControllerTest, IdleWithAnAttackEveryFourSeconds) {
    CombatScene arena;
    qv::Node* n = arena.scene->CreateNode("Character");
    auto* anim = n->AddComponent<qv::SkeletonAnimation>();
    ASSERT_TRUE(anim->Load("character"));
    auto* ctl = n->AddComponent<SkeletonAnimController>();
    ctl->OnStart(7);
    EXPECT_EQ(anim->sortingLayer, "UI");
    EXPECT_EQ(anim->sortingOrder, 7);
    EXPECT_TRUE(ctl->isRun);
    // One second is well short of the four-second interval, so the looping animation is still the
    // current one.
    arena.StepSeconds(1.f);
    ASSERT_TRUE(anim->state().GetCurrent(0));
    EXPECT_TRUE(anim->state().GetCurrent(0)->loop) << "the idle loop";
    // The total is now 4.1 s, just past the fourth second: the attack is still playing, and the
    // restarted count stands near 0.1, under the 0.2 limit.
    arena.StepSeconds(3.1f);
    auto attack = anim->state().GetCurrent(0);
    ASSERT_TRUE(attack);
    EXPECT_FALSE(attack->loop) << "the attack plays once";
    EXPECT_LT(ctl->curTime, 0.2f) << "the count starts again";
    ctl->OnEnd();
    EXPECT_FALSE(ctl->isRun);
    EXPECT_EQ(anim->sortingLayer, "Default");
    EXPECT_EQ(anim->sortingOrder, -2);
    // The count is saved after OnEnd and must not move in five seconds, longer than one whole
    // interval.
    const float t = ctl->curTime;
    arena.StepSeconds(5.f);
    EXPECT_FLOAT_EQ(ctl->curTime, t) << "no attacks once ended";
}

TEST(MoveMobileTest, MatchesHeightOnlyWiderThanSixteenByNine) {
    // 2400 / 1080 is about 2.22, above 16 / 9 (about 1.78), so height is matched; exactly 16:9
    // still gives 0.
    EXPECT_EQ(MoveMobile::MatchFor(2400, 1080), 1.f);
    EXPECT_EQ(MoveMobile::MatchFor(1280, 720), 0.f);
    EXPECT_EQ(MoveMobile::MatchFor(1024, 768), 0.f);
    // A zero height has no usable ratio and must give 0.
    EXPECT_EQ(MoveMobile::MatchFor(100, 0), 0.f);
}

}  // namespace
