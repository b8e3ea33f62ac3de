// The aim hint's dots: which steps get one, and where the bow puts them for a fanned bow.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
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

namespace {

// The bows whose arrows all leave in the release's own frame: one arrow, or a fan of two or three.
struct ReleasedBow {
    const char* name;
    bool (*pick)(const BowRecord&);
};
void PrintTo(const ReleasedBow& b, std::ostream* os) { *os << b.name; }

class DotsAgainstFlight : public ::testing::TestWithParam<ReleasedBow> {};

// Draws, reads the dots on the screen, lets go and follows each arrow step by step: at every
// dot's step the arrow stands on that dot.
TEST_P(DotsAgainstFlight, EveryDotLiesWhereAReleasedArrowIsAtItsStep) {
    CombatScene arena;
    const int id = arena.FindBow(GetParam().pick);
    ASSERT_GE(id, 0);
    TestFighter* p = arena.Player({-10, -7.5f, 0}, id);
    arena.Step(2);
    BowScript* bow = p->bow.get();
    bow->isInitial = false;
    bow->drawingBow = true;
    arena.gc->isSpawnSuperHintFire = 0;  // the long hint: steps 1, 3, ..., 59
    const qv::Vec3 pull{-1.6f, -1.1f, 0.f};
    for (int i = 0; i < 3; ++i) {
        bow->ContinueBowDraw(pull, false);
        arena.Step(1);
    }
    bow->ContinueBowDraw(pull, false);
    std::vector<qv::Vec2> dots;
    for (auto& ch : arena.pool->node()->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) dots.push_back(ch->GetPosition().xy());
    std::vector<qv::Ref<qv::Node>> arrows{bow->currentArrow};
    if (bow->isTrippleArrowTogether) arrows = {bow->currentArrow, bow->currentArrow1, bow->currentArrow2};
    if (bow->isDoubleArrowTogether) arrows = {bow->currentArrow, bow->currentArrow1};
    ASSERT_EQ(dots.size(), 30u * arrows.size());

    bow->FireArrow(pull, false);
    const long released = qv::Time::fixedStepCount;
    // paths[a][k]: arrow a after k fixed steps of flight.
    std::vector<std::vector<qv::Vec2>> paths(arrows.size());
    for (size_t a = 0; a < arrows.size(); ++a) paths[a].push_back(arrows[a]->GetPosition().xy());
    for (int frame = 0; frame < 120; ++frame) {
        const long before = qv::Time::fixedStepCount;
        arena.Step(1);
        ASSERT_LE(qv::Time::fixedStepCount - before, 1) << "a frame of 1/60 s runs at most one step";
        if (qv::Time::fixedStepCount == before) continue;
        for (size_t a = 0; a < arrows.size(); ++a)
            if (arrows[a] && arrows[a]->activeInHierarchy()) paths[a].push_back(arrows[a]->GetPosition().xy());
    }
    ASSERT_GE(qv::Time::fixedStepCount - released, 59);
    size_t matched = 0;
    for (size_t a = 0; a < arrows.size(); ++a) {
        ASSERT_GE(paths[a].size(), 60u) << "arrow " << a << " flew free for the whole hint";
        for (size_t c = 1; c < 60; c += 2) {
            float nearest = 1e9f;
            for (const qv::Vec2& d : dots) nearest = std::min(nearest, qv::Vec2::Distance(d, paths[a][c]));
            EXPECT_LT(nearest, 1e-3f) << "arrow " << a << " at step " << c;
            matched += nearest < 1e-3f;
        }
    }
    EXPECT_EQ(matched, dots.size());
}

INSTANTIATE_TEST_SUITE_P(
    Bows, DotsAgainstFlight,
    ::testing::Values(ReleasedBow{"Single", [](const BowRecord& b) {
                                      return !b.isTrippleArrowTogether && !b.isTrippleArrowDiscrete &&
                                             !b.isDoubleArrowTogether && !b.isDoubleArrowDiscrete;
                                  }},
                      ReleasedBow{"DoubleTogether", [](const BowRecord& b) { return b.isDoubleArrowTogether; }},
                      ReleasedBow{"TrippleTogether", [](const BowRecord& b) { return b.isTrippleArrowTogether; }}),
    [](const ::testing::TestParamInfo<ReleasedBow>& i) { return std::string(i.param.name); });

}  // namespace
