// Flight, hit, health and pose rules.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/arrow_rules.hpp"
#include "combat/pose_rules.hpp"
#include "combat/stick_man_rules.hpp"

namespace {

// The two ways of flying an arrow must agree, because the computer aims with the closed form while
// arrows in flight advance step by step. The cases take in a leftward shot, a downward one, a
// single step and no step at all.
TEST(ArrowRulesTest, FlightAfterNStepsMatchesTheClosedForm) {
    struct Case {
        float h, v, g, dt;
        int n;
    } cases[] = {{25.f, 0.19f, 1.f, 0.02f, 20}, {-18.f, 7.f, 1.f, 0.02f, 57}, {30.f, -3.f, 2.5f, 0.02f, 1},
                 {12.f, 12.f, 1.f, 0.02f, 0}};
    for (const auto& c : cases) {
        qv::Vec2 p{0, 0};
        float v = c.v;
        // Step moves p and v in place, so v must be a copy of the case's value; c.v is still
        // needed unchanged for the closed form below.
        for (int i = 0; i < c.n; ++i) ArrowRules::Step(p, c.h, v, c.g, c.dt);
        qv::Vec2 d = ArrowRules::DisplacementAfter(c.n, c.h, c.v, c.g, c.dt);
        // Nothing slows the arrow sideways: 20 steps at speed 25 cover 20 * 25 * 0.02 = 10 units.
        EXPECT_NEAR(p.x, c.n * c.h * c.dt, 1e-3f);
        EXPECT_NEAR(p.x, d.x, 1e-3f);
        EXPECT_NEAR(p.y, d.y, 1e-3f) << "n=" << c.n;
        EXPECT_NEAR(v, c.v - c.g * c.dt * c.n, 1e-4f);
    }
    // The computer's example: 10 units away level with the bow, back at the bow's height after 20 steps.
    qv::Vec2 d = ArrowRules::DisplacementAfter(20, 25.f, 0.19f, 1.f, 0.02f);
    EXPECT_NEAR(d.x, 10.f, 1e-4f);
    // This pins the order inside a step: the arrow moves with the old speed before gravity lowers
    // it. The climb is 20 * 0.19 * 0.02 = 0.076 and the drop 0.0004 * (0 + 1 + ... + 19) = 0.076.
    // Lowering the speed first would sum to 210 instead of 190 and end 0.008 too low.
    EXPECT_NEAR(d.y, 0.f, 1e-5f);
}

TEST(ArrowRulesTest, RotationFollowsTheVelocityAndTurnsForLeftwardFlight) {
    float deg = 0;
    ASSERT_TRUE(ArrowRules::FlightRotation(10.f, 10.f, 1 / 60.f, deg));
    EXPECT_NEAR(deg, 45.f, 1e-4f);
    ASSERT_TRUE(ArrowRules::FlightRotation(-10.f, 10.f, 1 / 60.f, deg));
    // The velocity (-10, 10) points at 135 degrees, and leftward flight adds half a turn. The
    // result stays 315 and is not wrapped to -45, so compare angles here without normalising them.
    EXPECT_NEAR(deg, 135.f + 180.f, 1e-4f);
    // With no velocity or no time step there is no direction to follow. The function then returns
    // false, and the caller must check that before using the angle.
    EXPECT_FALSE(ArrowRules::FlightRotation(0.f, 0.f, 1 / 60.f, deg));
    EXPECT_FALSE(ArrowRules::FlightRotation(5.f, 5.f, 0.f, deg));
}

TEST(ArrowRulesTest, OffScreenMargins) {
    const float w = 17.8f, h = 10.f;
    // The side margin is 3 units past w, pinned from both sides by 2.9 and 3.1, and it holds to
    // the left as well.
    EXPECT_FALSE(ArrowRules::IsOffScreen({w + 2.9f, 0}, {0, 0}, w, h));
    EXPECT_TRUE(ArrowRules::IsOffScreen({w + 3.1f, 0}, {0, 0}, w, h));
    EXPECT_TRUE(ArrowRules::IsOffScreen({-(w + 3.1f), 0}, {0, 0}, w, h));
    EXPECT_FALSE(ArrowRules::IsOffScreen({0, h * 3.9f}, {0, 0}, w, h));  // a high lob comes back
    // The vertical limit is judged by direction: 3.9 heights above the camera is still in play,
    // while 4.1 heights below is gone, since an arrow down there only falls further.
    EXPECT_TRUE(ArrowRules::IsOffScreen({0, -h * 4.1f}, {0, 0}, w, h));
    EXPECT_FALSE(ArrowRules::IsOffScreen({w + 4.f, 0}, {2.f, 0}, w, h));  // measured from the camera
}

TEST(ArrowRulesTest, BodyHitsByTagOwnerAndMode) {
    using O = OwnArrow;
    // The two results are separate: stick says whether the arrow stays in the body, counts whether
    // the hit takes effect. A jump cancels both, whichever side is hit, while death cancels only
    // counts. The pvp flag matters where the player's own arrow meets a player tag.
    struct Case {
        bool enemyTag;
        O own;
        bool pvp, jump, die;
        bool stick, counts;
        const char* what;
    } cases[] = {
        {true, O::Player, false, false, false, true, true, "player's arrow in an enemy"},
        {true, O::Enemy, false, false, false, false, false, "enemy's arrow passes enemies"},
        {false, O::Enemy, false, false, false, true, true, "enemy's arrow in the player"},
        {false, O::Player, false, false, false, true, false, "own arrow in the campaign sticks harmlessly"},
        {false, O::Player, true, false, false, true, true, "two-player: the other player is hurt"},
        {true, O::Player, false, true, false, false, false, "a boss jumping in is untouchable"},
        {false, O::Enemy, false, true, false, false, false, "jumping, player tag"},
        {true, O::Player, false, false, true, true, false, "a dead enemy takes the arrow but no hit"},
        {false, O::Enemy, true, false, true, true, false, "a dead player"},
    };
    for (const auto& c : cases) {
        auto r = ArrowRules::DecideBodyHit(c.enemyTag, c.own, c.pvp, c.jump, c.die);
        EXPECT_EQ(r.stick, c.stick) << c.what;
        EXPECT_EQ(r.counts, c.counts) << c.what;
    }
}

TEST(ArrowRulesTest, HelmetReactsToTheOtherSideAndCountsItsBlocks) {
    // The first argument tells whose helmet it is: true reacts only to the enemy's arrows, false
    // only to the player's.
    EXPECT_TRUE(ArrowRules::HelmetReacts(true, OwnArrow::Enemy));
    EXPECT_FALSE(ArrowRules::HelmetReacts(true, OwnArrow::Player));
    EXPECT_TRUE(ArrowRules::HelmetReacts(false, OwnArrow::Player));
    EXPECT_FALSE(ArrowRules::HelmetReacts(false, OwnArrow::Enemy));
    // Two blocks: two arrows absorbed, the third knocks it off.
    int count = 2;
    // HelmetHit lowers the caller's count itself, so the same variable must be passed for each
    // arrow that strikes this helmet.
    EXPECT_EQ(ArrowRules::HelmetHit(count), ArrowRules::HelmetOutcome::Absorb);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(ArrowRules::HelmetHit(count), ArrowRules::HelmetOutcome::Absorb);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ArrowRules::HelmetHit(count), ArrowRules::HelmetOutcome::KnockOff);
    // Knocking off leaves the count at 0 rather than taking it below. A negative count is a state
    // of its own, in which a hit does nothing.
    EXPECT_EQ(count, 0);
    int broken = -1;
    EXPECT_EQ(ArrowRules::HelmetHit(broken), ArrowRules::HelmetOutcome::Nothing);
}

TEST(ArrowRulesTest, TagsAndImpactFactors) {
    using T = ArrowRules::Target;
    EXPECT_EQ(ArrowRules::TargetOf("Enemy"), T::Enemy);
    EXPECT_EQ(ArrowRules::TargetOf("CheckTeleport"), T::CheckTeleport);
    // A tag without a target of its own falls back to Other instead of failing.
    EXPECT_EQ(ArrowRules::TargetOf("Untagged"), T::Other);
    // The factor depends on the part and the tag struck: a head is pushed harder than a torso, and
    // helmets and other arrows take only a tenth of the torso's 2.5.
    EXPECT_FLOAT_EQ(ArrowRules::ImpactFactor("Torso", "Enemy"), 2.5f);
    EXPECT_FLOAT_EQ(ArrowRules::ImpactFactor("Head", "Enemy"), 3.f);
    EXPECT_FLOAT_EQ(ArrowRules::ImpactFactor("Helmet", "Helmet"), 0.25f);
    EXPECT_FLOAT_EQ(ArrowRules::ImpactFactor("Arrow", "Arrow"), 0.25f);
    EXPECT_FLOAT_EQ(ArrowRules::BombImpactScale(4.f), 1.f);
}

TEST(StickManRulesTest, HeadCountsDoubleAndNumbersShowTenfold) {
    EXPECT_FLOAT_EQ(StickManRules::HitLoss(1.5f, true), 3.f);
    EXPECT_FLOAT_EQ(StickManRules::HitLoss(1.5f, false), 1.5f);
    // The shown number is the loss times ten with a minus sign, so a torso hit of 1.5 reads -15
    // and the same hit on the head, doubled to 3, reads -30.
    EXPECT_EQ(StickManRules::DamageText(3.f), "-30");
    EXPECT_EQ(StickManRules::DamageText(1.5f), "-15");
    EXPECT_EQ(StickManRules::DamageText(0.25f), "-2");  // 2.5 rounds to the even 2
    EXPECT_EQ(StickManRules::DamageText(0.35f), "-4");  // 3.5 rounds to the even 4
}

TEST(StickManRulesTest, BurnTicks) {
    // A boss hit by a burning arrow of damage 2 loses 0.02 a tick; anyone else 0.011 (1.1 in all).
    EXPECT_FLOAT_EQ(StickManRules::BurnTickLoss(2.f, true), 0.02f);
    EXPECT_FLOAT_EQ(StickManRules::BurnTickLoss(2.f, false), 0.011f);
    float boss = 10.f, other = 10.f;
    // The loss is taken tick by tick as in a fight, which lets rounding errors add up; hence the
    // tolerance. The boss's total of 2 at 0.02 a tick makes kBurnTicks 100.
    for (int i = 0; i < StickManRules::kBurnTicks; ++i) {
        boss -= StickManRules::BurnTickLoss(2.f, true);
        other -= StickManRules::BurnTickLoss(2.f, false);
    }
    EXPECT_NEAR(boss, 8.f, 1e-4f);
    EXPECT_NEAR(other, 8.9f, 1e-4f);
}

TEST(StickManRulesTest, ItemPaymentAndHeal) {
    using P = StickManRules::ItemPayment;
    // The arguments are free, owned, gold and price. Free wins over everything, an owned item is
    // used before gold is looked at, and gold equal to the price is enough to buy.
    EXPECT_EQ(StickManRules::DecideItemPayment(false, 0, 99, 100), P::Refused);
    EXPECT_EQ(StickManRules::DecideItemPayment(false, 0, 100, 100), P::Buy);
    EXPECT_EQ(StickManRules::DecideItemPayment(false, 2, 0, 100), P::UseOwned);
    EXPECT_EQ(StickManRules::DecideItemPayment(true, 0, 0, 100), P::Free);
    EXPECT_FLOAT_EQ(StickManRules::HealedHp(1.f, 6.f, true), 6.f);
    // A partial heal gives 5 and stops at full: 1 becomes 6 of 9, but 5 becomes 9, not 10. With
    // the last argument true the heal goes straight to full.
    EXPECT_FLOAT_EQ(StickManRules::HealedHp(1.f, 9.f, false), 6.f);
    EXPECT_FLOAT_EQ(StickManRules::HealedHp(5.f, 9.f, false), 9.f);
    // Health is lifted back to 1 only when both flags are set; with either one missing the loss
    // stands.
    EXPECT_FLOAT_EQ(StickManRules::HoldAfterResult(-2.f, true, true), 1.f);
    EXPECT_FLOAT_EQ(StickManRules::HoldAfterResult(-2.f, false, true), -2.f);
    EXPECT_FLOAT_EQ(StickManRules::HoldAfterResult(-2.f, true, false), -2.f);
}

TEST(StickManRulesTest, PlayerNumberBySideAndControl) {
    EXPECT_EQ(StickManRules::PlayerNumberAt(-5.f, 0), 1);
    EXPECT_EQ(StickManRules::PlayerNumberAt(5.f, 0), 2);
    // Control 1 swaps the two sides, and a position of exactly 0 belongs to neither player and
    // gives 0.
    EXPECT_EQ(StickManRules::PlayerNumberAt(-5.f, 1), 2);
    EXPECT_EQ(StickManRules::PlayerNumberAt(5.f, 1), 1);
    EXPECT_EQ(StickManRules::PlayerNumberAt(0.f, 0), 0);
}

TEST(PoseRulesTest, SwayStaysBetweenRestAndPointTwoBelow) {
    PoseRules::Sway s;
    const float rest = 1.f;
    s.curPos = rest;
    s.curAngle = PoseRules::kSwayStartAngle;
    s.dir = -1.f;
    float lowest = rest, highest = rest;
    bool turnedAtBottom = false;
    for (int i = 0; i < 2000; ++i) {
        float before = s.curAngle;
        // StepSway may flip the direction during the step, so the angle must be judged by the
        // direction that held before it.
        float dirBefore = s.dir;
        PoseRules::StepSway(s, 1 / 60.f, 0.35f, 0.3f, rest);
        lowest = std::min(lowest, s.curPos);
        highest = std::max(highest, s.curPos);
        // The bow's angle grows while sinking and shrinks while rising.
        if (dirBefore < 0) EXPECT_GT(s.curAngle, before);
        else EXPECT_LT(s.curAngle, before);
        if (s.dir > 0 && dirBefore < 0) turnedAtBottom = true;
    }
    EXPECT_TRUE(turnedAtBottom);
    EXPECT_GE(lowest, rest - 0.2f - 1e-6f);
    EXPECT_LE(highest, rest + 1e-6f);
    // Reaching the bottom exactly matters as much as not passing it: a sway that stood still would
    // also satisfy the two range checks above.
    EXPECT_NEAR(lowest, rest - 0.2f, 1e-6f);
}

TEST(PoseRulesTest, LegBendsForwardAndStraightensWhenTooLong) {
    const float r0 = PoseRules::kLegBone;
    // Hip 2 above the foot: the knee goes forward (towards the facing).
    auto right = PoseRules::SolveLeg({0, 2}, {0, 0}, r0, true);
    auto left = PoseRules::SolveLeg({0, 2}, {0, 0}, r0, false);
    EXPECT_GT(right.joint.x, 0.f);
    EXPECT_LT(left.joint.x, 0.f);
    // Both bones must keep their length: the knee lies r0 from the hip and r0 from the foot. Of
    // the two points where those circles meet, the facing picks one.
    EXPECT_NEAR(std::hypot(right.joint.x, right.joint.y - 2.f), r0, 1e-4f);
    EXPECT_NEAR(std::hypot(right.joint.x, right.joint.y), r0, 1e-4f);
    // The upper bone's local -y points from the hip at the knee, the lower's +y from the foot.
    float up = right.upperDeg * 0.017453292f;
    EXPECT_NEAR(std::sin(up), right.joint.x / r0, 1e-4f);         // -y rotated by up: (sin, -cos)
    EXPECT_NEAR(-std::cos(up), (right.joint.y - 2.f) / r0, 1e-4f);
    float lo = right.lowerDeg * 0.017453292f;
    EXPECT_NEAR(-std::sin(lo), right.joint.x / r0, 1e-4f);        // +y rotated by lo: (-sin, cos)
    EXPECT_NEAR(std::cos(lo), right.joint.y / r0, 1e-4f);
    // Hip and foot further apart than two bones: straight leg, knee at the midpoint.
    auto straight = PoseRules::SolveLeg({0.4f, 3.f}, {0.f, 0.f}, r0, true);
    // The foot is about 3.03 from the hip, more than two bones reach, so the circles no longer
    // meet. The solver then returns the midpoint (0.2, 1.5) instead of failing on a negative
    // square root.
    EXPECT_NEAR(straight.joint.x, 0.2f, 1e-5f);
    EXPECT_NEAR(straight.joint.y, 1.5f, 1e-5f);
    // Both bones then lie on one line: the same rotation (one hangs along -y, the other stands on +y).
    EXPECT_NEAR(std::fmod(straight.upperDeg - straight.lowerDeg + 720.f, 360.f), 0.f, 1e-3f);
}

TEST(PoseRulesTest, StringArmAndBowArmPointWhereTheyShould) {
    const float r0 = 0.9f;
    // Facing right: the bone's +x points from shoulder to elbow, the forearm's from elbow to hand.
    auto r = PoseRules::SolveStringArm({0, 0}, {-1.2f, -0.2f}, r0, true);
    EXPECT_NEAR(std::hypot(r.joint.x, r.joint.y), r0, 1e-4f);
    EXPECT_NEAR(std::cos(r.upperDeg * 0.017453292f) * r0, r.joint.x, 1e-4f);
    // The hand is about 1.22 from the shoulder, within the 1.8 of two bones, so the arm bends and
    // the forearm must end exactly on the hand.
    EXPECT_NEAR(std::cos(r.lowerDeg * 0.017453292f) * r0, -1.2f - r.joint.x, 1e-4f);
    // Facing left both turn half a turn (the bones' art runs along -x).
    auto l = PoseRules::SolveStringArm({0, 0}, {1.2f, -0.2f}, r0, false);
    EXPECT_NEAR(-std::cos(l.upperDeg * 0.017453292f) * r0, l.joint.x, 1e-4f);
    EXPECT_NEAR(PoseRules::BowArmRotation({0, 0}, {1, 1}, true), 45.f, 1e-4f);
    // To the left the direction of (-1, 1), 135 degrees, is turned back by 180 to give -45,
    // whereas the arrow's rotation adds 180.
    EXPECT_NEAR(PoseRules::BowArmRotation({0, 0}, {-1, 1}, false), -45.f, 1e-4f);
}

}  // namespace
