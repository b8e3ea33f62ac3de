// Geometry helpers and the bow's aim arithmetic.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/bow_rules.hpp"
#include "combat/game_play_process.hpp"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kEps = 1e-5f;

TEST(GamePlayProcessTest, CaculateAngleMirrorsAboutTheVertical) {
    struct Case {
        float in, out;
    } cases[] = {
        {0.3f, kPi - 0.3f},        // up-right drag seen from the left
        {kPi / 2.f, kPi / 2.f},    // straight up stays
        {kPi - 0.2f, 0.2f},        // up-left becomes up-right
        {-0.4f, -(kPi - 0.4f)},    // down-right becomes down-left
        {-(kPi - 0.5f), -0.5f},    // down-left becomes down-right
        {0.f, -kPi},               // along +x: the mirror of 0 is a half turn
    };
    for (const auto& c : cases) EXPECT_NEAR(GamePlayProcess::CaculateAngle(c.in), c.out, kEps) << c.in;
    // Mirroring twice gives the same direction back (modulo a full turn).
    for (float a : {0.7f, -0.7f, 2.5f, -2.5f}) {
        float twice = GamePlayProcess::CaculateAngle(GamePlayProcess::CaculateAngle(a));
        EXPECT_NEAR(std::cos(twice), std::cos(a), kEps);
        EXPECT_NEAR(std::sin(twice), std::sin(a), kEps);
    }
}

TEST(GamePlayProcessTest, CircleIntersectionPicksTheSideAndLiesOnBothCircles) {
    // Two unit-ish circles 2 apart along x: the crossings are above and below the midpoint.
    qv::Vec2 right = GamePlayProcess::FindCircleIntersection(0, 0, 1.5f, 2, 0, 1.5f, true);
    qv::Vec2 left = GamePlayProcess::FindCircleIntersection(0, 0, 1.5f, 2, 0, 1.5f, false);
    float h = std::sqrt(1.5f * 1.5f - 1.f);
    // Walking from the first centre to the second (towards +x), "right" is below.
    EXPECT_NEAR(right.x, 1.f, kEps);
    EXPECT_NEAR(right.y, -h, kEps);
    EXPECT_NEAR(left.x, 1.f, kEps);
    EXPECT_NEAR(left.y, h, kEps);

    // Unequal radii, a slanted line: the point is on both circles.
    const float x0 = 0.3f, y0 = -1.f, r0 = 2.f, x1 = 1.9f, y1 = 1.2f, r1 = 1.3f;
    for (bool side : {true, false}) {
        qv::Vec2 p = GamePlayProcess::FindCircleIntersection(x0, y0, r0, x1, y1, r1, side);
        EXPECT_NEAR(std::hypot(p.x - x0, p.y - y0), r0, 1e-4f);
        EXPECT_NEAR(std::hypot(p.x - x1, p.y - y1), r1, 1e-4f);
    }
}

TEST(GamePlayProcessTest, CirclesTooFarApartGiveThePointOnTheLine) {
    // Hip and foot 3 apart with bones of 1.27: the leg is straight, the knee at the midpoint.
    qv::Vec2 k = GamePlayProcess::FindCircleIntersection(0, 0, 1.27f, 0, -3, 1.27f, true);
    EXPECT_NEAR(k.x, 0.f, kEps);
    EXPECT_NEAR(k.y, -1.5f, kEps);
    // Unequal radii: the base point a along the line, still on the segment's line.
    qv::Vec2 q = GamePlayProcess::FindCircleIntersection(0, 0, 1.f, 10, 0, 2.f, false);
    EXPECT_NEAR(q.y, 0.f, kEps);
    EXPECT_NEAR(q.x, (1.f - 4.f + 100.f) / 20.f, kEps);
}

TEST(GamePlayProcessTest, CoincidingCentresGiveTheFirstCentre) {
    for (bool side : {true, false}) {
        qv::Vec2 p = GamePlayProcess::FindCircleIntersection(1.5f, -2.f, 1.f, 1.5f, -2.f, 1.f, side);
        EXPECT_FLOAT_EQ(p.x, 1.5f);
        EXPECT_FLOAT_EQ(p.y, -2.f);
    }
}

TEST(BowRulesTest, AimAngleForBothFacingsAndTheClamp) {
    const float maxDeg = 60.f;
    const float maxRad = maxDeg / 57.29578f;
    struct Case {
        qv::Vec3 diff;
        bool right, isAuto;
        float expect;
        const char* what;
    } cases[] = {
        // A right-facing player pulls back (left) and down: the arrow goes up (negative angle).
        {{-1, -0.5f, 0}, true, false, -std::atan(0.5f), "right, pull back and down"},
        {{-1, 0.5f, 0}, true, false, std::atan(0.5f), "right, pull back and up"},
        // A left-facing player pulls to the right; no mirror is needed.
        {{1, -0.5f, 0}, false, false, -std::atan(0.5f), "left, pull back and down"},
        // Beyond maxAngle the aim stops at the limit.
        {{-0.2f, -1, 0}, true, false, -maxRad, "right, steep pull clamps up"},
        {{0.2f, 1, 0}, false, false, maxRad, "left, steep pull clamps down"},
        // The computer's aim direction is folded back by half a turn when it points backwards.
        {{1, std::tan(-0.5f), 0}, false, true, -0.5f, "auto, in range"},
        {{-1, -0.3f, 0}, false, true, std::atan2(-0.3f, -1.f) + kPi, "auto, folded forward"},
        {{-1, 0.3f, 0}, true, true, std::atan2(0.3f, -1.f) - kPi, "auto, folded back"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(BowRules::AimAngle(c.diff, c.right, c.isAuto, maxDeg), c.expect, kEps) << c.what;
    // Whatever the drag, the angle stays within the limit and the head within 25 degrees.
    for (float a = -3.1f; a < 3.1f; a += 0.1f) {
        qv::Vec3 d{std::cos(a), std::sin(a), 0};
        for (bool right : {true, false})
            for (bool isAuto : {true, false}) {
                float ang = BowRules::AimAngle(d, right, isAuto, maxDeg);
                EXPECT_LE(std::fabs(ang), maxRad + kEps);
                EXPECT_LE(std::fabs(BowRules::HeadTilt(ang)), 0.43633232f + kEps);
            }
    }
}

TEST(BowRulesTest, ReleaseThresholdIsExclusive) {
    EXPECT_FALSE(BowRules::IsPull({0.2f, 0, 0}));
    EXPECT_FALSE(BowRules::IsPull({0.12f, 0.16f, 0}));  // length 0.2
    EXPECT_FALSE(BowRules::IsPull({0, 0, 0}));
    EXPECT_TRUE(BowRules::IsPull({0.2001f, 0, 0}));
    EXPECT_TRUE(BowRules::IsPull({-0.15f, -0.15f, 0}));
}

TEST(BowRulesTest, LaunchSpeedsGrowWithThePullUpToMaxForce) {
    // Level shot: no vertical speed; direction from the facing.
    auto r = BowRules::BaseSpeeds(0.f, BowRules::PullForce({-3, 0, 0}, 4.f), 10.f, true);
    EXPECT_FLOAT_EQ(r.horizontal, 30.f);
    EXPECT_FLOAT_EQ(r.vertical, 0.f);
    auto l = BowRules::BaseSpeeds(0.f, BowRules::PullForce({3, 0, 0}, 4.f), 10.f, false);
    EXPECT_FLOAT_EQ(l.horizontal, -30.f);
    // Beyond maxForce the speed stops growing.
    EXPECT_FLOAT_EQ(BowRules::PullForce({-9, 0, 0}, 4.f), 4.f);
    // A negative angle throws the arrow upwards.
    auto up = BowRules::BaseSpeeds(-0.4f, 2.f, 10.f, true);
    EXPECT_NEAR(up.vertical, 20.f * std::tan(0.4f), 1e-4f);
    EXPECT_GT(up.vertical, 0.f);
}

TEST(BowRulesTest, NockTravelsToFullDrawOverTheFirstWorldUnit) {
    qv::Vec3 mn{0, 0, 0}, mx{-1, 0, 0};
    EXPECT_FLOAT_EQ(BowRules::ArrowPositionForDraw(mn, mx, {0, 0, 0}, false).x, 0.f);
    EXPECT_FLOAT_EQ(BowRules::ArrowPositionForDraw(mn, mx, qv::Vec3{0.5f, 0, 0} * 5.f, false).x, -0.5f);
    EXPECT_FLOAT_EQ(BowRules::ArrowPositionForDraw(mn, mx, qv::Vec3{1, 0, 0} * 5.f, false).x, -1.f);
    EXPECT_FLOAT_EQ(BowRules::ArrowPositionForDraw(mn, mx, qv::Vec3{3, 0, 0} * 5.f, false).x, -1.f);
    qv::Vec3 pair = BowRules::ArrowPositionForDraw({0, 0, 2}, {-1, 0, 2}, {0, 0, 0}, true);
    EXPECT_FLOAT_EQ(pair.y, 0.1f);
    EXPECT_FLOAT_EQ(pair.z, 0.f);
    // The string is pulled fully from a pull of 1 on, in proportion below it.
    EXPECT_FLOAT_EQ(BowRules::StringPullOffset(mn, mx, 0.5f).x, -0.5f);
    EXPECT_FLOAT_EQ(BowRules::StringPullOffset(mn, mx, 2.f).x, -1.f);
    // The drawn string point lies 1.25 x arrow scale beyond the nock along the pull.
    qv::Vec3 s = BowRules::StringPulledPoint(mn, {-0.5f, 0, 0}, 0.8f);
    EXPECT_NEAR(s.x, -0.5f - 1.25f * 0.8f, kEps);
}

TEST(BowRulesTest, UpgradeDamage) {
    EXPECT_NEAR(BowRules::UpgradedDamage(10.f, 2), 16.f, 1e-5f);
    EXPECT_FLOAT_EQ(BowRules::UpgradedDamage(10.f, 0), 10.f);
    EXPECT_NEAR(BowRules::UpgradedDamage(2.f, 6), 2.f * 2.8f, 1e-5f);
}

TEST(BowRulesTest, MultiArrowKindFollowsTheFlagOrder) {
    using K = BowRules::MultiArrowKind;
    EXPECT_EQ(BowRules::KindOf(false, false, false, false), K::Single);
    EXPECT_EQ(BowRules::KindOf(true, true, true, true), K::TrippleTogether);
    EXPECT_EQ(BowRules::KindOf(false, true, true, true), K::TrippleDiscrete);
    EXPECT_EQ(BowRules::KindOf(false, false, true, true), K::DoubleTogether);
    EXPECT_EQ(BowRules::KindOf(false, false, false, true), K::DoubleDiscrete);
    EXPECT_EQ(BowRules::ArrowCount(K::TrippleDiscrete), 3);
    EXPECT_EQ(BowRules::ArrowCount(K::DoubleTogether), 2);
    EXPECT_EQ(BowRules::ArrowCount(K::Single), 1);
}

}  // namespace
