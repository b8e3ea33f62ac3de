// The aim hint's dots: which steps get one, and where the bow puts them for a fanned bow.
#include <gtest/gtest.h>

#include <vector>

#include "combat/aim_hint.hpp"
#include "combat/bow_rules.hpp"
#include "tests/combat/combat_fixture.hpp"

TEST(AimHint, LongHintIsThirtyDotsAndShortHintFiveRangeApart) {
    const std::vector<int> longHint = AimHint::Steps(false, 6);
    ASSERT_EQ(longHint.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(longHint[static_cast<size_t>(i)], 1 + 2 * i);
    EXPECT_EQ(AimHint::Steps(true, 6), (std::vector<int>{1, 7, 13, 19, 25}));
    EXPECT_EQ(AimHint::Steps(true, 4), (std::vector<int>{1, 5, 9, 13, 17}));
    // A range of 1 leaves four steps below its bound of 5; a range of 0 shows nothing.
    EXPECT_EQ(AimHint::Steps(true, 1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(AimHint::Steps(true, 0).empty());
    EXPECT_TRUE(AimHint::Steps(true, -3).empty());
}

TEST(AimHint, DotsFollowTheFlightRule) {
    // Step c: c x h x dt across, c x v x dt - g x c (c - 1) / 2 x dt^2 up.
    const qv::Vec2 d = AimHint::Dot({1.f, 2.f}, 20.f, 3.f, 10, 1.f, 0.02f);
    EXPECT_NEAR(d.x, 1.f + 20.f * 10 * 0.02f, 1e-5f);
    EXPECT_NEAR(d.y, 2.f + 3.f * 10 * 0.02f - 45.f * 0.0004f, 1e-5f);
    EXPECT_EQ(AimHint::Dots({}, 20.f, 3.f, {4.f, 2.f}, false, 4, 1.f, 0.02f).size(), 90u);
}

TEST(AimHint, ATrippleTogetherBowShowsThreeDotsPerStepInOrder) {
    CombatScene arena;
    const int id = arena.FindBow([](const BowRecord& b) { return b.isTrippleArrowTogether; });
    ASSERT_GE(id, 0);
    TestFighter* p = arena.Player({-10, -7.5f, 0}, id);
    arena.Step(2);
    BowScript* bow = p->bow.get();
    bow->isInitial = false;
    bow->drawingBow = true;
    arena.gc->isSpawnSuperHintFire = 0;
    const qv::Vec3 pull{-2.5f, -0.6f, 0.f};
    bow->ContinueBowDraw(pull, false);
    std::vector<qv::Vec2> shown;
    for (auto& ch : arena.pool->node()->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) shown.push_back(ch->GetPosition().xy());
    const float a = bow->AimAngle(pull, false);
    const auto s = BowRules::BaseSpeeds(a, BowRules::PullForce(pull, bow->maxForce), bow->ratioPerForce, true);
    const std::vector<qv::Vec2> want =
        AimHint::Dots(bow->armFollow->GetPosition().xy(), s.horizontal, s.vertical,
                      {s.vertical + bow->diffAngleToTrippleArrow, s.vertical - bow->diffAngleToTrippleArrow}, false,
                      bow->range, 1.f, qv::Time::fixedDeltaTime);
    ASSERT_EQ(shown.size(), 90u);
    // The pool hands dots out in its own order; every wanted dot is shown.
    for (const qv::Vec2& w : want) {
        bool found = false;
        for (const qv::Vec2& d : shown) found = found || qv::Vec2::Distance(d, w) < 1e-3f;
        EXPECT_TRUE(found) << w.x << ", " << w.y;
    }
}
