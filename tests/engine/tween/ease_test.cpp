/*
 * Checks the easing curves against a table of midpoints, then their parameters and the conversion
 * between curves and names. The same table drives the value and the name tests, so a curve added
 * to it is covered by both.
 */
#include <gtest/gtest.h>

#include "engine/tween/ease.hpp"

using namespace qv;

namespace {

struct EaseCase {
    Ease ease;
    float atHalf;
};

// Values at the midpoint worked out from each curve's formula.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},        {Ease::InSine, 0.292893f},    {Ease::OutSine, 0.707107f},
    {Ease::InOutSine, 0.5f},     {Ease::InQuad, 0.25f},        {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},     {Ease::InCubic, 0.125f},      {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},    {Ease::InQuart, 0.0625f},     {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},    {Ease::InQuint, 0.03125f},    {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},    {Ease::InExpo, 0.03125f},     {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},     {Ease::InCirc, 0.133975f},    {Ease::OutCirc, 0.866025f},
    {Ease::InOutCirc, 0.5f},     {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f},  {Ease::InBack, -0.0876975f},  {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},     {Ease::InBounce, 0.234375f},  {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndHasItsMidpoint) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(EaseName(c.ease));
        // The ends are compared exactly, so an eased value lands on its target without a rounding
        // remainder.
        EXPECT_EQ(EvaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 1.f), 1.f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        // Progress outside [0, 1] is clamped, never extrapolated.
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), 0.f);
        EXPECT_EQ(EvaluateEase(c.ease, 2.f), 1.f);
    }
}

TEST(EaseTest, ParametersChangeOvershootAndElasticShape) {
    // No overshoot: OutBack becomes a plain cubic-like curve that stays below 1.
    EXPECT_LT(EvaluateEase(Ease::OutBack, 0.8f, {0.f, 0.f}), 1.f);
    // At 0.8 the default overshoot gives about 1.046, while an overshoot of 0 gives 1 - 0.2^3 =
    // 0.992.
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.8f), 1.f);
    // A larger amplitude swings further past the end.
    float a1 = EvaluateEase(Ease::OutElastic, 0.1f, {1.f, 0.f});
    float a2 = EvaluateEase(Ease::OutElastic, 0.1f, {2.f, 0.f});
    EXPECT_GT(a2, a1);
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
    for (const auto& c : kCases) {
        Ease e;
        // ASSERT ends the test on failure, before the comparison below could use a value that was
        // not parsed.
        ASSERT_TRUE(ParseEase(EaseName(c.ease), e));
        EXPECT_EQ(e, c.ease);
    }
    // Starts as something other than Linear, to show that a refused name overwrites the output
    // with Linear instead of leaving it alone.
    Ease e = Ease::OutBounce;
    EXPECT_FALSE(ParseEase("OutBouncy", e));
    EXPECT_EQ(e, Ease::Linear);
    EXPECT_FALSE(ParseEase(nullptr, e));
}

}  // namespace
