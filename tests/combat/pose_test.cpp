// The computed pose on a real fighter: the idle sway's limits, a draw snapping the torso back,
// planted feet and the straight leg.
#include <cmath>

#include "combat/pose_rules.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

qv::Vec2 At(const qv::Ref<qv::Node>& n) { return n->GetPosition().xy(); }

TEST(PoseTest, SwayStaysBetweenRestAndPointTwoBelowAndKeepsFeetPlanted) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    StickManAnimation* anim = p->stickManAnimation.get();
    arena.Step(1);
    // The sway is measured in the torso's local height against this rest value, while the feet are
    // compared in world space.
    const float rest = anim->startPosTorso.y;
    const qv::Vec2 foot = At(anim->L_LegLower);
    float lo = rest, hi = rest;
    float angleLo = 1e9f, angleHi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        arena.Step(1);
        const float y = anim->torso->localPosition().y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        angleLo = std::min(angleLo, anim->curAngle);
        angleHi = std::max(angleHi, anim->curAngle);
        // The knee joins both bones: each leg bone ends where the other begins.
        const qv::Vec2 hip = At(anim->L_LegUpper), ankle = At(anim->L_LegLower);
        // A leg bone at rotation 0 hangs straight down, so at angle a it points along (sin a, -cos
        // a): 0 gives (0, -1) and 90 degrees gives (1, 0). The knee is one bone length from the
        // hip along that direction. The L_LegLower node sits at the foot, so the lower bone is
        // measured from there back up to the knee.
        const float ang = anim->L_LegUpper->GetRotation() * qv::kDeg2Rad;
        const qv::Vec2 knee = hip + qv::Vec2{std::sin(ang), -std::cos(ang)} * PoseRules::kLegBone;
        ASSERT_LT(qv::Vec2::Distance(knee, ankle), PoseRules::kLegBone + 1e-3f);
    }
    // Near-equality on both ends proves that the sway reaches each limit within the 600 steps and
    // does not overshoot it.
    EXPECT_NEAR(lo, rest - 0.2f, 1e-4f);
    EXPECT_NEAR(hi, rest, 1e-4f);
    EXPECT_GT(angleHi - angleLo, 0.05f) << "the bow tilts to and fro";
    EXPECT_NEAR(At(anim->L_LegLower).x, foot.x, 1e-5f);
    EXPECT_NEAR(At(anim->L_LegLower).y, foot.y, 1e-5f);
}

TEST(PoseTest, DrawingStopsTheSwayAtRestHeight) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    StickManAnimation* anim = p->stickManAnimation.get();
    arena.StepSeconds(0.4f);
    // The torso must already be below rest here, otherwise the height check after OnShooting would
    // hold without any snap.
    ASSERT_LT(anim->torso->localPosition().y, anim->startPosTorso.y - 0.01f) << "mid-sway";
    anim->stateStickMan = StateStickMan::Shooting;
    anim->OnShooting();
    // No step runs between OnShooting and this check, so the call itself has to put the torso
    // back.
    EXPECT_FLOAT_EQ(anim->torso->localPosition().y, anim->startPosTorso.y);
    // Half a second is longer than the 0.4 s that moved the torso before, so a sway still running
    // would show.
    arena.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(anim->torso->localPosition().y, anim->startPosTorso.y);
    anim->OnIdle();
    EXPECT_EQ(anim->stateStickMan, StateStickMan::Idle);
    // OnIdle restarts the sway from a fixed direction and angle, whatever they were before the
    // draw.
    EXPECT_FLOAT_EQ(anim->dir, -1.f);
    EXPECT_NEAR(anim->curAngle, 0.9599311f, 1e-6f);
}

TEST(PoseTest, LegStraightensWhenHipAndFootAreTooFarApart) {
    CombatScene arena;
    for (bool right : {true, false}) {
        TestFighter* f = right ? arena.Player({-8, -7.5f, 0}) : arena.Enemy({8, -7.5f, 0});
        StickManAnimation* anim = f->stickManAnimation.get();
        arena.Step(1);
        // Lift the body: hip and foot now 3 apart, more than two bones of 1.27.
        anim->stateStickMan = StateStickMan::Shooting;
        f->bodyRoot()->SetLocalPositionY(f->bodyRoot()->localPosition().y + 1.2f);
        // The leg is solved by a direct call with no step in between, so the positions read below
        // belong to the raised hip.
        anim->CaculateLLeg();
        const qv::Vec2 hip = At(anim->L_LegUpper), ankle = At(anim->L_LegLower);
        // Two bones reach 2 x 1.27 = 2.54 at most; the straight-leg case needs a longer distance
        // than that.
        ASSERT_GT(qv::Vec2::Distance(hip, ankle), 2.f * PoseRules::kLegBone);
        // The upper bone points straight from the hip at the foot; the lower straight back.
        const float up = anim->L_LegUpper->GetRotation() * qv::kDeg2Rad;
        const qv::Vec2 dir = (ankle - hip).Normalized();
        EXPECT_NEAR(std::sin(up), dir.x, 1e-4f);
        EXPECT_NEAR(-std::cos(up), dir.y, 1e-4f);
        // Equal rotations put both bones on one line, which means there is no bend at the knee.
        EXPECT_NEAR(anim->L_LegLower->GetRotation(), anim->L_LegUpper->GetRotation(), 1e-3f);
        // Drawn as it is computed: the thigh's body runs from the hip towards the foot.
        const qv::Vec2 thigh = CombatScene::WorldOf(f->bodyPart[static_cast<int>(BodyPart_StickMan::L_LegUpper)]->node());
        // The thigh's body is centred on its bone, so it should lie half a bone, 0.635, from the
        // hip. Checking both facings covers the mirrored fighter too.
        EXPECT_NEAR(qv::Vec2::Distance(thigh, hip + dir * (PoseRules::kLegBone * 0.5f)), 0.f, 1e-3f) << (right ? "right" : "left");
    }
}

TEST(PoseTest, KneesBendTowardsTheFacing) {
    CombatScene arena;
    TestFighter* p = arena.Player({-8, -7.5f, 0});
    TestFighter* e = arena.Enemy({8, -7.5f, 0});
    arena.Step(2);
    for (StickMan* f : {static_cast<StickMan*>(p), static_cast<StickMan*>(e)}) {
        StickManAnimation* anim = f->stickManAnimation.get();
        const qv::Vec2 hip = At(anim->L_LegUpper);
        const float up = anim->L_LegUpper->GetRotation() * qv::kDeg2Rad;
        const qv::Vec2 knee = hip + qv::Vec2{std::sin(up), -std::cos(up)} * PoseRules::kLegBone;
        const qv::Vec2 ankle = At(anim->L_LegLower);
        // The knee's offset from the midpoint of hip and ankle, with its sign turned for a
        // left-facing fighter so that positive means forward for both. A knee 0.3 to the left of
        // the midpoint on the enemy gives -0.3 x -1 = 0.3.
        const float side = (knee.x - (hip.x + ankle.x) * 0.5f) * (f->facesRight() ? 1.f : -1.f);
        EXPECT_GT(side, 0.f) << (f->facesRight() ? "right" : "left");
    }
}

}  // namespace
