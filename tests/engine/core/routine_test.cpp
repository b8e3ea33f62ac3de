#include <gtest/gtest.h>

#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

using namespace qv;

namespace {
struct Owner : Behaviour {};

struct Fixture : ::testing::Test {
    void SetUp() override { Time::Reset(); }
};
using RoutineTest = Fixture;
using PoolTest = Fixture;
using SceneFrameTest = Fixture;

Routine Counter(std::vector<std::string>& log) {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitForSeconds(0.5f);
    log.push_back("seconds");
    co_await WaitForFixedUpdate();
    log.push_back("fixed");
    co_await WaitForEndOfFrame();
    log.push_back("end");
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child-start");
    co_await NextFrame();
    log.push_back("child-end");
}

Routine Parent(std::vector<std::string>& log) {
    co_await Child(log);
    log.push_back("parent-after");
}
}  // namespace

TEST_F(RoutineTest, WaitsResumeInTheirPhases) {
    Scene scene;
    auto* o = scene.CreateNode("o")->AddComponent<Owner>();
    std::vector<std::string> log;
    o->StartCoroutine(Counter(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log.back(), "frame");
    int frames = 0;
    while (log.back() == "frame") {
        scene.Frame(1 / 60.f);
        ++frames;
    }
    // 0.5 s of 1/60 s frames
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 31);
    for (int i = 0; i < 3 && log.back() != "end"; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame", "seconds", "fixed", "end"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndFirst) {
    Scene scene;
    auto* o = scene.CreateNode("o")->AddComponent<Owner>();
    std::vector<std::string> log;
    o->StartCoroutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child-start"}));
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"child-start", "child-end", "parent-after"}));
}

TEST_F(RoutineTest, StopAndSwitchedOffOwnerEndRoutines) {
    Scene scene;
    Node* n = scene.CreateNode("o");
    auto* o = n->AddComponent<Owner>();
    std::vector<std::string> log;
    auto h = o->StartCoroutine(Counter(log));
    o->StopCoroutine(h);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    o->StartCoroutine(Counter(log));
    n->SetActive(false);
    n->SetActive(true);
    for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(log.size(), 1u);  // did not resume after being switched on again

    log.clear();
    o->StartCoroutine(Counter(log));
    scene.Destroy(n);
    for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(scene.runningRoutineCount(), 0);
}

TEST_F(SceneFrameTest, FixedStepsPerFrame) {
    Scene scene;
    int total = 0;
    for (int i = 0; i < 60; ++i) {
        scene.Frame(1 / 60.f);
        total += scene.lastFixedSteps();
    }
    EXPECT_EQ(total, 50);  // one second of 0.02 s steps
    scene.Frame(0.5f);     // a long frame catches up at most 0.1 s
    EXPECT_EQ(scene.lastFixedSteps(), 5);
}

TEST_F(PoolTest, SpawnAndRecycleFollowThePoolRules) {
    Templates::Register("dot", [](Node& root) { root.tag = "Dot"; });
    Scene scene;
    auto* pool = scene.CreateNode("pool")->AddComponent<ObjectPool>();
    pool->startupPools = {{Template("dot"), 2}};
    scene.Frame(1 / 60.f);
    EXPECT_EQ(pool->PooledCount(Template("dot")), 2);
    Node* parent = scene.CreateNode("parent");
    Node* a = pool->Spawn(Template("dot"), parent, {1, 2, 0}, 30);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->localPosition(), Vec3(1, 2, 0));
    EXPECT_EQ(pool->PooledCount(Template("dot")), 1);
    Node* b = pool->Spawn(Template("dot"), parent);
    Node* c = pool->Spawn(Template("dot"), parent);  // pool empty: a new copy, still tracked
    EXPECT_EQ(pool->PooledCount(Template("dot")), 0);
    EXPECT_TRUE(pool->IsSpawned(c));
    pool->Recycle(a);
    EXPECT_EQ(a->parent(), pool->node());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(pool->IsSpawned(a));
    // a destroyed pooled copy is dropped, the next live one is used
    pool->Recycle(b);
    scene.DestroyImmediate(a);
    EXPECT_EQ(pool->Spawn(Template("dot"), parent), b);
    // an object that was not spawned is destroyed
    Node* stray = scene.CreateNode("stray");
    Ref<Node> strayRef(stray);
    pool->Recycle(stray);
    scene.Frame(1 / 60.f);
    EXPECT_FALSE(strayRef);
    // a template without a pool gives a plain copy, not tracked
    Templates::Register("plain", [](Node&) {});
    Node* p = pool->Spawn(Template("plain"), parent);
    EXPECT_FALSE(pool->IsSpawned(p));
}

namespace {
struct Counts : Behaviour {
    int updates = 0, lates = 0, fixeds = 0;
    void Update() override { ++updates; }
};
// Inherits its Update from Counts and adds the other two phases.
struct MoreCounts : Counts {
    void LateUpdate() override { ++lates; }
    void FixedUpdate() override { ++fixeds; }
};
}  // namespace

TEST_F(SceneFrameTest, EveryOverriddenPhaseRunsIncludingInheritedOnes) {
    Scene scene;
    auto* a = scene.CreateNode("a")->AddComponent<Counts>();
    auto* b = scene.CreateNode("b")->AddComponent<MoreCounts>();
    for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(a->updates, 60);
    EXPECT_EQ(b->updates, 60);
    EXPECT_EQ(b->lates, 60);
    EXPECT_EQ(b->fixeds, 50);
}

namespace {
// Starts a one-second wait and a destroy from inside a fixed step, as a hit does.
struct FixedStepWaiter : Behaviour {
    bool started = false, resumed = false;
    Node* victim = nullptr;
    Routine Wait() {
        co_await WaitForSeconds(1.f);
        resumed = true;
    }
    void FixedUpdate() override {
        if (started) return;
        started = true;
        StartCoroutine(Wait());
        node()->scene()->Destroy(victim);
    }
};
}  // namespace

TEST_F(SceneFrameTest, ClocksKeepTimeAfterManyHoursOfPlay) {
    // 18 hours in (a long autoplay run): the clocks still count whole frames and steps, and a
    // wait or destroy started in a fixed step takes as long as it does at the start.
    Time::time = Time::fixedTime = 65536.f;
    Time::timeAsDouble = Time::fixedTimeAsDouble = 65536.0;
    Scene scene;
    Ref<Node> victim(scene.CreateNode("victim"));
    auto* w = scene.CreateNode("w")->AddComponent<FixedStepWaiter>();
    w->victim = victim.get();
    int total = 0;
    for (; !w->started; ++total) scene.Frame(1 / 60.f);
    EXPECT_FALSE(victim) << "a destroy from a fixed step happens at the end of its frame";
    int frames = 0;
    for (; !w->resumed && frames < 600; ++frames) scene.Frame(1 / 60.f);
    EXPECT_NEAR(frames, 60, 2);
    for (total += frames; total < 600; ++total) scene.Frame(1 / 60.f);
    EXPECT_NEAR(Time::time - 65536.f, 10.f, 0.02f);
    EXPECT_NEAR(Time::fixedTime, Time::time, 0.03f);
}
