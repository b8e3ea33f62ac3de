// The aim hint's dots across the frames of one drag: a frame that keeps the dots it placed before
// must leave exactly what a fresh set would show (the same count on the new path, in the same
// place among the parent's children, with the pool's count unchanged), and whatever else changed
// the dots in between (a clear, a recycle, a destroy, another bow's set) must be seen.
#include <gtest/gtest.h>

#include <vector>

#include "combat/aim_hint.hpp"
#include "combat/bow_rules.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

std::vector<qv::Node*> ShownDots(qv::Node* parent) {
    std::vector<qv::Node*> out;
    for (auto& ch : parent->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) out.push_back(ch.get());
    return out;
}

// The dots a draw at `pull` should show, in placement order.
std::vector<qv::Vec2> WantedDots(BowScript* bow, qv::Vec3 pull, bool shortHint) {
    const float a = bow->AimAngle(pull, false);
    const auto s = BowRules::BaseSpeeds(a, BowRules::PullForce(pull, bow->maxForce), bow->ratioPerForce, true);
    return AimHint::Dots(bow->currentArrow->GetPosition().xy(), s.horizontal, s.vertical, {}, shortHint, bow->range, 1.f,
                         qv::Time::fixedDeltaTime);
}

bool Near(qv::Vec2 a, qv::Vec2 b) { return qv::Vec2::Distance(a, b) < 1e-4f; }

// Runs the hint with the dots' parent a node of its own (as in the game) or the pool's own node.
struct HintDrag : ::testing::TestWithParam<bool> {
    CombatScene arena;
    TestFighter* player = nullptr;
    BowScript* bow = nullptr;
    qv::Node* parent = nullptr;
    qv::Template dot{CombatTemplates::hintFire};

    bool OwnParent() const { return GetParam(); }

    void SetUp() override {
        // The arena's pool keeps no dots; the game's does. A pool that keeps them takes its place.
        arena.scene->Destroy(arena.pool->node());
        arena.Step(1);
        qv::Node* poolNode = arena.scene->CreateNode("Pool with dots");
        auto* pool = poolNode->AddComponent<qv::ObjectPool>();
        pool->startupPools = {{CombatTemplates::ArrowTemplateName(0), 6}, {CombatTemplates::healthBar, 3}, {dot, 12}};
        arena.pool = pool;
        parent = OwnParent() ? arena.scene->CreateNode("poolTF") : poolNode;
        arena.host.poolParent = parent;
        arena.Step(1);
        ASSERT_EQ(qv::ObjectPool::instance, pool);
        ASSERT_EQ(Pooled(), 12);
        player = arena.Player();
        arena.Step(2);
        bow = player->bow.get();
        bow->isInitial = false;
        bow->drawingBow = true;
        bow->range = 4;
        arena.gc->isSpawnSuperHintFire = 1;  // the short hint: five dots
    }
    int Pooled() const { return arena.pool->PooledCount(dot); }

    void ExpectShown(const std::vector<qv::Vec2>& want, const char* when) {
        const std::vector<qv::Node*> shown = ShownDots(parent);
        ASSERT_EQ(shown.size(), want.size()) << when;
        for (qv::Node* d : shown) {
            EXPECT_TRUE(arena.pool->IsSpawned(d)) << when;
            EXPECT_FLOAT_EQ(d->GetRotation(), 0.f) << when;
        }
        if (OwnParent()) {
            // Fresh dots come to the end of their parent's children, in placement order.
            const auto& children = parent->children();
            for (size_t i = 0; i < want.size(); ++i) {
                EXPECT_TRUE(Near(shown[i]->GetPosition().xy(), want[i])) << when << ", dot " << i;
                EXPECT_EQ(children[children.size() - want.size() + i].get(), shown[i]) << when << ", place of dot " << i;
            }
        } else {
            // Among the pool's own copies they stay where the pool keeps them: every one is shown.
            for (const qv::Vec2& w : want) {
                bool found = false;
                for (qv::Node* d : shown) found = found || Near(d->GetPosition().xy(), w);
                EXPECT_TRUE(found) << when << ": " << w.x << ", " << w.y;
            }
        }
    }
};

TEST_P(HintDrag, EveryFrameShowsTheDotsOfItsOwnPull) {
    const int pooled = Pooled();
    const qv::Vec3 pulls[] = {{-1.5f, -0.5f, 0}, {-2.5f, -0.2f, 0}, {-2.5f, -0.2f, 0}, {-0.9f, 0.8f, 0}};
    for (const qv::Vec3& pull : pulls) {
        bow->ContinueBowDraw(pull, false);
        ExpectShown(WantedDots(bow, pull, true), "a frame of the drag");
        EXPECT_EQ(Pooled(), pooled - 5);
    }
    // The long hint wants more dots than the pool keeps: all 30 on the path.
    arena.gc->isSpawnSuperHintFire = 0;
    bow->ContinueBowDraw(pulls[0], false);
    ExpectShown(WantedDots(bow, pulls[0], false), "the long hint");
    bow->ContinueBowDraw(pulls[1], false);
    ExpectShown(WantedDots(bow, pulls[1], false), "the long hint moved");
    bow->FireArrow(pulls[1], false);
    EXPECT_TRUE(ShownDots(parent).empty());
    EXPECT_EQ(Pooled(), 30);
}

TEST_P(HintDrag, DotsTakenAwayBetweenFramesAreShownAgain) {
    const qv::Vec3 pull{-1.5f, -0.5f, 0};
    bow->ContinueBowDraw(pull, false);
    const int pooled = Pooled();
    arena.pool->Recycle(ShownDots(parent)[2]);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "after a recycle");
    EXPECT_EQ(Pooled(), pooled);
    arena.scene->Destroy(ShownDots(parent)[0]);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "after a destroy");
    ShownDots(parent)[4]->SetActive(false);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "after a dot was hidden");
    // A clear from elsewhere (a dropped drag), then the next frame of a new drag.
    bow->ClearHintFire();
    EXPECT_TRUE(ShownDots(parent).empty());
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "after a clear");
}

TEST_P(HintDrag, AnotherSetOfDotsIsClearedByThisBowsFrame) {
    TestFighter* second = arena.Player({6, -7.5f, 0});
    arena.Step(1);
    BowScript* other = second->bow.get();
    other->isInitial = false;
    other->drawingBow = true;
    other->range = 4;
    const qv::Vec3 pull{-1.5f, -0.5f, 0};
    bow->ContinueBowDraw(pull, false);
    other->ContinueBowDraw(pull, false);
    EXPECT_EQ(ShownDots(parent).size(), 5u) << "the other bow's frame cleared this bow's dots";
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "back to this bow");
    // A stray dot spawned by hand goes back to the pool too.
    qv::Node* stray = arena.pool->Spawn(dot, parent);
    ASSERT_NE(stray, nullptr);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "with a stray dot");
    EXPECT_FALSE(arena.pool->IsSpawned(stray));
    // One of this bow's dots hidden and a stray one shown: as many shown as before, but not these.
    ShownDots(parent)[1]->SetActive(false);
    stray = arena.pool->Spawn(dot, parent);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "with a stray dot for a hidden one");
}

TEST_P(HintDrag, SomethingArrivingUnderTheParentMidDragGoesBeforeTheDots) {
    const qv::Vec3 pull{-1.5f, -0.5f, 0};
    bow->ContinueBowDraw(pull, false);
    qv::Node* coin = arena.scene->CreateNode("coin", parent);
    bow->ContinueBowDraw(pull, false);
    ExpectShown(WantedDots(bow, pull, true), "after a sibling arrived");
    if (OwnParent()) {
        EXPECT_EQ(coin->GetSiblingIndex(), parent->childCount() - 6);
    }
}

INSTANTIATE_TEST_SUITE_P(Parents, HintDrag, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "OwnParent" : "PoolNode"; });

}  // namespace
