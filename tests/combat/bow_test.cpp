// The bow in a scene: release threshold, multi-arrow timing, the player's count, upgrades,
// clean pooled arrows, extra arrows that do not exist.
#include <cmath>
#include <vector>

#include "combat/bow_rules.hpp"
#include "core/game_play_variable.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"
#include "tests/combat/combat_fixture.hpp"

namespace {

const qv::Vec3 kPull{-1.5f, -0.5f, 0};  // a right-facing player's pull: back and down

struct Shot {
    std::vector<float> launchTimes;  // game time each arrow left the string
    float nockedAgain = -1.f;        // when the next arrow sat on the string
};

// Draws and releases, then watches which arrows fly when.
Shot Release(CombatScene& arena, TestFighter* f, qv::Vec3 pull, float watch = 0.6f) {
    BowScript* bow = f->bow.get();
    bow->isInitial = false;
    bow->drawingBow = true;
    bow->ContinueBowDraw(pull, !f->isPlayer);
    std::vector<qv::Ref<qv::Node>> arrows{bow->currentArrow, bow->currentArrow1, bow->currentArrow2};
    std::vector<bool> seen(arrows.size(), false);
    const qv::Ref<qv::Node> first = bow->currentArrow;
    Shot shot;
    const float t0 = qv::Time::time;
    bow->FireArrow(pull, !f->isPlayer);
    auto look = [&] {
        for (size_t i = 0; i < arrows.size(); ++i) {
            Arrow* a = arrows[i] ? arrows[i]->GetComponent<Arrow>() : nullptr;
            if (a && !seen[i] && !a->isNocked()) {
                seen[i] = true;
                shot.launchTimes.push_back(qv::Time::time - t0);
            }
        }
        if (shot.nockedAgain < 0 && bow->currentArrow && bow->currentArrow != first && f->canFire)
            shot.nockedAgain = qv::Time::time - t0;
    };
    look();
    for (float t = 0; t < watch; t += CombatScene::kFrame) {
        arena.Step(1);
        look();
    }
    return shot;
}

TEST(BowTest, ShortReleaseFiresNothingAndKeepsTheArrow) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    arena.Step(2);
    BowScript* bow = p->bow.get();
    qv::Ref<qv::Node> nocked = bow->currentArrow;
    bow->isInitial = false;
    bow->drawingBow = true;
    bow->ContinueBowDraw({-0.12f, -0.16f, 0}, false);  // length 0.2: not a pull
    EXPECT_EQ(bow->countKeoCung, 0);
    bow->FireArrow({-0.12f, -0.16f, 0}, false);
    EXPECT_TRUE(bow->isInitial);
    EXPECT_TRUE(p->canFire);
    ASSERT_TRUE(nocked);
    EXPECT_EQ(bow->currentArrow, nocked);
    EXPECT_TRUE(nocked->GetComponent<Arrow>()->isNocked());
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), 0);
}

TEST(BowTest, MultiArrowTimingsAndThePlayersCount) {
    struct Case {
        const char* what;
        bool (*kind)(const BowRecord&);
        std::vector<float> launches;
        float next;
    } cases[] = {
        {"single", [](const BowRecord& b) { return !b.IsMultiArrow() && !b.HasEffect(); }, {0.f}, 0.1f},
        {"double together", [](const BowRecord& b) { return b.isDoubleArrowTogether && !b.HasEffect(); }, {0.f, 0.f}, 0.1f},
        {"triple together", [](const BowRecord& b) { return b.isTrippleArrowTogether && !b.HasEffect(); }, {0.f, 0.f, 0.f}, 0.1f},
        {"double discrete", [](const BowRecord& b) { return b.isDoubleArrowDiscrete && !b.HasEffect(); }, {0.f, 0.1f}, 0.2f},
        {"triple discrete", [](const BowRecord& b) { return b.isTrippleArrowDiscrete && !b.HasEffect(); }, {0.f, 0.1f, 0.2f}, 0.3f},
    };
    const float frame = CombatScene::kFrame;
    for (const Case& c : cases) {
        CombatScene arena;
        const int id = arena.FindBow(c.kind);
        ASSERT_GE(id, 0) << c.what;
        TestFighter* p = arena.Player({-10, -7.5f, 0}, id);
        TestFighter* e = arena.Enemy({10, -7.5f, 0}, id);
        // The play tracker, its threshold met by this one shot.
        auto* tracker = arena.scene->CreateNode("Tracker")->AddComponent<PelmarCoiLamCCGiKoBiet>();
        tracker->arrowFire = static_cast<int>(c.launches.size());
        arena.Step(2);
        qv::Log::Clear();
        Shot s = Release(arena, p, kPull);
        EXPECT_EQ(arena.gc->countArrow, static_cast<int>(c.launches.size())) << c.what;
        EXPECT_TRUE(qv::Log::Contains("ban Du Cung")) << c.what;
        ASSERT_EQ(s.launchTimes.size(), c.launches.size()) << c.what;
        for (size_t i = 0; i < c.launches.size(); ++i) EXPECT_NEAR(s.launchTimes[i], c.launches[i], frame + 1e-4f) << c.what << " arrow " << i;
        EXPECT_NEAR(s.nockedAgain, c.next, frame + 1e-4f) << c.what;
        // Only the player's arrows are counted, one per arrow that left the string.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), static_cast<int>(c.launches.size())) << c.what;
        Shot enemy = Release(arena, e, qv::Vec3{1.f, std::tan(-0.3f), 0} * 1.5f);
        EXPECT_EQ(enemy.launchTimes.size(), c.launches.size()) << c.what;
        EXPECT_LT(enemy.nockedAgain, 0.f) << "computer fighters nock in their own routines";
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), static_cast<int>(c.launches.size())) << c.what;
    }
}

TEST(BowTest, DiscreteArrowsLeaveWithTheSameSpeeds) {
    CombatScene arena;
    const int id = arena.FindBow([](const BowRecord& b) { return b.isTrippleArrowDiscrete && !b.HasEffect(); });
    TestFighter* p = arena.Player({-10, -7.5f, 0}, id);
    arena.Step(2);
    BowScript* bow = p->bow.get();
    std::vector<qv::Ref<qv::Node>> arrows{bow->currentArrow, bow->currentArrow1, bow->currentArrow2};
    Release(arena, p, kPull, 0.25f);
    const float a = bow->AimAngle(kPull, false);
    const auto base = BowRules::BaseSpeeds(a, BowRules::PullForce(kPull, bow->maxForce), bow->ratioPerForce, true);
    for (auto& r : arrows) {
        Arrow* arrow = r->GetComponent<Arrow>();
        EXPECT_FLOAT_EQ(arrow->horizontalSpeed, base.horizontal);
        EXPECT_GT(arrow->verticalSpeed, 0.f);
    }
}

TEST(BowTest, PullBeyondMaxAngleLaunchesAtTheLimit) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    arena.Step(2);
    BowScript* bow = p->bow.get();
    qv::Ref<qv::Node> arrow = bow->currentArrow;
    const qv::Vec3 steep{-0.3f, -2.f, 0};  // almost straight down: aims almost straight up
    Release(arena, p, steep, 0.05f);
    Arrow* a = arrow->GetComponent<Arrow>();
    const float f = BowRules::PullForce(steep, bow->maxForce);
    const float limit = bow->maxAngle / 57.29578f;
    EXPECT_NEAR(a->horizontalSpeed, f * bow->ratioPerForce, 1e-4f);
    // The vertical speed is taken before the first step moves it: one step of gravity back.
    EXPECT_NEAR(a->verticalSpeed + a->gravity * qv::Time::fixedDeltaTime * 3, bow->ratioPerForce * f * std::tan(limit), 0.05f);
    EXPECT_LE(std::fabs(p->headParent->localRotation()), 25.f + 1e-3f);
}

TEST(BowTest, UpgradeLevelRaisesThePlayersDamageOnly) {
    CombatScene arena;
    arena.upgrades->bowLevel = std::vector<int>(arena.bows.size(), 0);
    arena.gc->currentBow = 0;
    arena.upgrades->bowLevel[0] = 2;
    TestFighter* p = arena.Player();
    p->bow->damage = 10.f;  // the template's value before the start
    p->bow->OnStart();
    EXPECT_NEAR(p->bow->damage, 16.f, 1e-4f);
    TestFighter* e = arena.Enemy();
    e->bow->OnStart(3.f);
    EXPECT_FLOAT_EQ(e->bow->damage, 3.f);
}

TEST(BowTest, PooledArrowStartsCleanUnlessItsBowAddsTheEffect) {
    CombatScene arena;
    const int fireBow = arena.FindBow([](const BowRecord& b) { return b.isFireArrow && !b.IsMultiArrow(); });
    ASSERT_GE(fireBow, 0);
    // An arrow of the plain bow's template that burned on its last flight goes back to the pool.
    qv::Node* used = arena.pool->Spawn(CombatTemplates::ArrowTemplateName(0), nullptr);
    Arrow* burnt = used->GetComponent<Arrow>();
    burnt->OnPreStart(1);
    burnt->isFireArrow = true;
    burnt->isBombArrow = true;
    burnt->OnAddItem();
    ASSERT_TRUE(burnt->effectFireArrow && burnt->effectFireArrow->activeSelf());
    arena.pool->Recycle(used);
    // The plain bow takes copies until it gets that one: none of them burns or explodes.
    TestFighter* p = arena.Player({-10, -7.5f, 0}, 0);
    bool gotIt = false;
    for (int i = 0; i < 12 && !gotIt; ++i) {
        Arrow* a = p->bow->currentArrow->GetComponent<Arrow>();
        gotIt = a == burnt;
        EXPECT_FALSE(a->isFireArrow || a->isIceArrow || a->isBombArrow);
        EXPECT_TRUE(!a->effectFireArrow || !a->effectFireArrow->activeSelf());
        p->bow->BeginBowDraw(false);
    }
    EXPECT_TRUE(gotIt);
    // A fire bow's own arrows do burn.
    TestFighter* e = arena.Enemy({10, -7.5f, 0}, fireBow);
    Arrow* hot = e->bow->currentArrow->GetComponent<Arrow>();
    EXPECT_TRUE(hot->isFireArrow);
    ASSERT_TRUE(hot->effectFireArrow);
    EXPECT_TRUE(hot->effectFireArrow->activeSelf());
}

TEST(BowTest, MultiArrowBowWithoutItsExtrasFiresWhatItHas) {
    CombatScene arena;
    const int id = arena.FindBow([](const BowRecord& b) { return b.isTrippleArrowDiscrete; });
    TestFighter* p = arena.Player({-10, -7.5f, 0}, id);
    // Authored wrong: the flags say three arrows but the bow adds none. The arrows nocked at the
    // start still go; the next nock has no extras, and its shot launches just the one.
    p->bow->isAddItem = false;
    arena.Step(2);
    Shot first = Release(arena, p, kPull);
    EXPECT_EQ(first.launchTimes.size(), 3u);
    EXPECT_FALSE(p->bow->currentArrow1);
    EXPECT_FALSE(p->bow->currentArrow2);
    Shot s = Release(arena, p, kPull);
    EXPECT_EQ(s.launchTimes.size(), 1u);
    EXPECT_NEAR(s.nockedAgain, 0.3f, CombatScene::kFrame + 1e-4f);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), 4);
}

}  // namespace

namespace {

int HintDots(CombatScene& arena) {
    int n = 0;
    for (auto& ch : arena.pool->node()->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) ++n;
    return n;
}

TEST(BowTest, PlayersAimHintFollowsTheFlightAndClearsOnRelease) {
    CombatScene arena;
    TestFighter* p = arena.Player();
    arena.Step(2);
    BowScript* bow = p->bow.get();
    bow->isInitial = false;
    bow->drawingBow = true;
    arena.gc->isSpawnSuperHintFire = 0;
    bow->ContinueBowDraw(kPull, false);
    EXPECT_EQ(HintDots(arena), 30) << "steps 1, 3, ..., 59";
    arena.gc->isSpawnSuperHintFire = 1;
    bow->range = 6;
    bow->ContinueBowDraw(kPull, false);
    EXPECT_EQ(HintDots(arena), 5) << "steps 1, 7, 13, 19, 25";
    // The first dot is where the arrow's step rule puts it one step out of the nocked arrow.
    const float a = bow->AimAngle(kPull, false);
    const auto s = BowRules::BaseSpeeds(a, BowRules::PullForce(kPull, bow->maxForce), bow->ratioPerForce, true);
    const qv::Vec2 from = bow->currentArrow->GetPosition().xy();
    bool found = false;
    for (auto& ch : arena.pool->node()->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) {
            const qv::Vec2 d = ch->GetPosition().xy();
            if (qv::Vec2::Distance(d, from + qv::Vec2{s.horizontal, s.vertical} * qv::Time::fixedDeltaTime) < 1e-3f) found = true;
        }
    EXPECT_TRUE(found);
    // A computer fighter's draw shows none; the release clears them.
    arena.gc->modePlay = Mode::PvP;
    bow->FireArrow(kPull, false);
    EXPECT_EQ(HintDots(arena), 0);
}

}  // namespace
