#include <utility>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {

// Three thin trigger boxes across the path of a fast mover: A at x = 1, B at 2, C at 3. They are
// created in the order C, A, B so that path order and creation order differ.
struct SweptTriggerTest : PhysicsTest {
    Node* mover = nullptr;
    SweptTrigger* sweep = nullptr;
    StepMover* motion = nullptr;
    TriggerLog* moverLog = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        for (auto [name, x] : {std::pair{"C", 3.f}, std::pair{"A", 1.f}, std::pair{"B", 2.f}}) {
            Node* n = MakeNode(name, {x, 0});
            AddBox(n, {0.05f, 2}, true);
            Listen(n, name);
        }
        mover = MakeNode("Arrow", {0, 0});
        sweep = mover->AddComponent<SweptTrigger>();
        motion = mover->AddComponent<StepMover>();
        motion->perStep = {5, 0};
        moverLog = Listen(mover, "arrow");
    }

    std::vector<std::string> MoverLines() const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind("arrow ", 0) == 0) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(SweptTriggerTest, FastMoverReportsEveryThinTriggerInPathOrderOnce) {
    Step();
    EXPECT_NEAR(P(mover).x, 5, 1e-6f);
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter A", "arrow enter B", "arrow enter C", "arrow exit A",
                                                      "arrow exit B", "arrow exit C"}));
    for (const char* box : {"A", "B", "C"}) {
        EXPECT_EQ(Count(std::string(box) + " enter Arrow"), 1) << box;
        EXPECT_EQ(Count(std::string(box) + " exit Arrow"), 1) << box;
    }
    // The other side is told right after the mover, hit by hit.
    EXPECT_EQ(log[0], "arrow enter A");
    EXPECT_EQ(log[1], "A enter Arrow");
    EXPECT_EQ(log[2], "arrow enter B");

    log.clear();
    Step(3);
    EXPECT_TRUE(log.empty()) << "nothing further along the path";

    // Back the other way: the path order reverses.
    mover->SetPosition({4, 0, 0});
    sweep->ResetSweep();
    motion->perStep = {-5, 0};
    Step();
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter C", "arrow enter B", "arrow enter A", "arrow exit C",
                                                      "arrow exit B", "arrow exit A"}));
}

TEST_F(SweptTriggerTest, MoverSwitchedOffInACallbackReportsNoMore) {
    struct Case {
        const char* what;
        std::function<void(SweptTriggerTest&)> stop;
    };
    const Case cases[] = {
        {"node switched off (recycled)", [](SweptTriggerTest& t) { t.mover->SetActive(false); }},
        {"sweep turned off (stuck)", [](SweptTriggerTest& t) { t.sweep->SetEnabled(false); }},
        {"node destroyed", [](SweptTriggerTest& t) { t.scene->Destroy(t.mover); }},
        {"stuck into what it hit", [](SweptTriggerTest& t) {
             t.sweep->SetEnabled(false);
             t.mover->SetParent(t.scene->Find("A"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        moverLog->onEnter = [&](Collider2D&) { c.stop(*this); };
        Step();
        EXPECT_EQ(Count("arrow enter A"), 1);
        EXPECT_EQ(Count("A enter Arrow"), 1) << "the hit that stopped it still reaches the other side";
        for (const char* later : {"arrow enter B", "arrow enter C", "B enter Arrow", "C enter Arrow"})
            EXPECT_EQ(Count(later), 0) << later;
        log.clear();
        Step(2);
        for (const char* later : {"arrow enter B", "arrow enter C", "B enter Arrow", "C enter Arrow"})
            EXPECT_EQ(Count(later), 0) << later;
    }
}

TEST_F(SweptTriggerTest, MoversMadeOrDestroyedByACallbackSweepFromTheNextStepOrNoMore) {
    // Four more movers cross B in the same step, made after the fixture's arrow, in this order.
    std::vector<Node*> movers;
    std::vector<TriggerLog*> logs;
    for (const char* name : {"first", "second", "third", "fourth"}) {
        Node* n = MakeNode(name, {1.5f, 0});
        n->AddComponent<SweptTrigger>();
        n->AddComponent<StepMover>()->perStep = {1, 0};
        logs.push_back(Listen(n, name));
        movers.push_back(n);
    }
    // Made after them inside B, switched off.
    Node* sleeper = MakeNode("sleeper", {2, 0.5f});
    auto* sleeperSweep = sleeper->AddComponent<SweptTrigger>();
    sleeperSweep->SetEnabled(false);
    Listen(sleeper, "sleeper");
    // The arrow sweeps first; entering B it destroys the third mover, makes one inside B and
    // switches the sleeper on. The first mover, entering B, destroys the arrow, which has had its
    // turn.
    moverLog->onEnter = [&](Collider2D& other) {
        if (other.name() != "B" || !movers[2]) return;
        sleeperSweep->SetEnabled(true);
        scene->DestroyImmediate(movers[2]);
        movers[2] = nullptr;
        Node* late = MakeNode("late", {2, 0.5f});
        late->AddComponent<SweptTrigger>();
        Listen(late, "late");
    };
    logs[0]->onEnter = [&](Collider2D& other) {
        if (other.name() == "B" && mover) scene->DestroyImmediate(std::exchange(mover, nullptr));
    };
    Step();
    EXPECT_EQ(Count("arrow enter B"), 1);
    EXPECT_EQ(Count("first enter B"), 1);
    EXPECT_EQ(Count("second enter B"), 1) << "one destroyed before it does not make it lose its turn";
    EXPECT_EQ(Count("third enter B"), 0);
    EXPECT_EQ(Count("fourth enter B"), 1) << "one destroyed before it does not make it lose its turn";
    EXPECT_EQ(Count("late enter B"), 0) << "made during the pass: it sweeps from the next step";
    EXPECT_EQ(Count("sleeper enter B"), 1) << "switched on before its turn: it sweeps in this pass";
    Step();
    EXPECT_EQ(Count("late enter B"), 1) << "made inside B: reported at its first sweep";
}

TEST_F(SweptTriggerTest, TeleportsAndPooledRespawnsReportNothingAlongTheJump) {
    motion->perStep = {0, 0};
    Step();
    mover->SetPosition({5, 0, 0});
    Step();
    EXPECT_EQ(MoverLines().size(), 6u) << "moved without a reset: the jump is a path";

    log.clear();
    mover->SetPosition({0, 0, 0});
    sweep->ResetSweep();
    Step();
    EXPECT_TRUE(log.empty());

    // Recycled and re-spawned elsewhere, as the object pool does.
    mover->SetActive(false);
    Step();
    mover->SetPosition({5, 0, 0});
    mover->SetActive(true);
    Step();
    EXPECT_TRUE(log.empty());

    // Spawned right inside a trigger: reported at once (fraction 0), and only once while inside.
    mover->SetActive(false);
    mover->SetPosition({2, 0.5f, 0});
    mover->SetActive(true);
    Step();
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter B"}));
    Step(3);
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter B"}));
    motion->perStep = {0, 3};
    Step();
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter B", "arrow exit B"}));
}

TEST_F(SweptTriggerTest, SlowMoverEntersAndLeavesAWideTriggerOnce) {
    Node* wide = MakeNode("Wide", {10, 0});
    AddBox(wide, {2, 2}, true);
    Listen(wide, "wide");
    mover->SetPosition({8, 0, 0});
    sweep->ResetSweep();
    motion->perStep = {0.25f, 0};
    Step(16);
    EXPECT_EQ(Count("arrow enter Wide"), 1);
    EXPECT_EQ(Count("wide enter Arrow"), 1);
    EXPECT_EQ(Count("arrow exit Wide"), 1);
    EXPECT_EQ(Count("wide exit Arrow"), 1);
}

TEST_F(SweptTriggerTest, SweptMoverIsNotAlsoReportedByBox2DContacts) {
    // A kinematic arrow with its own trigger crossing a free (dynamic) body: Box2D alone would
    // report that pair too; the sweep owns it.
    world->SetGravity({0, 0});
    Node* limb = MakeNode("Limb", {1.5f, 0});
    AddBox(limb, {0.6f, 0.6f}, true);
    AddBody(limb);
    Listen(limb, "limb");
    scene->DestroyImmediate(mover);
    mover = MakeNode("Arrow", {0, 0});
    auto* own = mover->AddComponent<CircleCollider2D>();
    own->SetRadius(0.05f);
    own->SetIsTrigger(true);
    AddBody(mover, RigidbodyType2D::Kinematic);
    sweep = mover->AddComponent<SweptTrigger>();
    motion = mover->AddComponent<StepMover>();
    motion->perStep = {0.1f, 0};
    Listen(mover, "arrow");
    Step(30);
    EXPECT_EQ(Count("arrow enter Limb"), 1);
    EXPECT_EQ(Count("limb enter Arrow"), 1);
    EXPECT_EQ(Count("arrow exit Limb"), 1);
    EXPECT_EQ(sweep->collider(), own);

    // Without a collider of its own the mover is given a trigger circle to be reported with.
    Node* bare = MakeNode("Bare", {1.5f, 3});
    auto* bareSweep = bare->AddComponent<SweptTrigger>();
    bare->AddComponent<StepMover>()->perStep = {0, -1};
    Step(4);
    ASSERT_NE(bareSweep->collider(), nullptr);
    EXPECT_TRUE(bareSweep->collider()->isTrigger());
    EXPECT_EQ(Count("limb enter Bare"), 1);
}

TEST_F(SweptTriggerTest, MaskAndOffsetShapeTheSweep) {
    scene->Find("B")->layer = 5;
    sweep->layerMask = ~(1 << 5);
    Step();
    EXPECT_EQ(Count("arrow enter A"), 1);
    EXPECT_EQ(Count("arrow enter B"), 0);
    EXPECT_EQ(Count("arrow enter C"), 1);

    // The swept point can sit anywhere on the mover (its head): here above the boxes' tops.
    log.clear();
    sweep->layerMask = Physics2D::AllLayers;
    mover->SetPosition({0, 0, 0});
    sweep->offset = {0, 1.2f};
    sweep->ResetSweep();
    Step();
    EXPECT_TRUE(MoverLines().empty());
}

TEST_F(SweptTriggerTest, BodyMovedByMovePositionIsSweptAlongTheStep) {
    // The arrow's way: a kinematic body moved to position + velocity * step in FixedUpdate; the node
    // follows after the physics step and the sweep covers exactly that step's segment.
    struct BodyMover : Behaviour {
        void FixedUpdate() override {
            auto* rb = node()->GetComponent<Rigidbody2D>();
            rb->MovePosition(rb->position() + Vec2{1.5f, 0});
        }
    };
    scene->DestroyImmediate(mover);
    mover = MakeNode("Arrow", {0, 0});
    auto* own = mover->AddComponent<CircleCollider2D>();
    own->SetRadius(0.05f);
    own->SetIsTrigger(true);
    auto* rb = AddBody(mover, RigidbodyType2D::Kinematic);
    mover->AddComponent<SweptTrigger>();
    mover->AddComponent<BodyMover>();
    Listen(mover, "arrow");
    Step();
    EXPECT_NEAR(P(mover).x, 1.5f, 1e-5f);
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter A", "arrow exit A"}));
    Step();
    EXPECT_NEAR(P(mover).x, 3.f, 1e-5f);
    // Within a step: the entries in path order, then what was left by the end of it.
    EXPECT_EQ(MoverLines(), (std::vector<std::string>{"arrow enter A", "arrow exit A", "arrow enter B", "arrow enter C",
                                                      "arrow exit B"}));
    EXPECT_EQ(rb->velocity(), Vec2(0, 0)) << "moved by position, not by speed";

    // Stuck: not simulated, sweeping off, riding on what it hit.
    rb->SetSimulated(false);
    mover->GetComponent<SweptTrigger>()->SetEnabled(false);
    mover->SetParent(scene->Find("C"));
    log.clear();
    Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"C exit Arrow", "arrow exit C"})) << "both sides are told once";
    EXPECT_NEAR(P(mover).x, 3.f, 1e-5f);
}

TEST_F(SweptTriggerTest, AHeldBodyLeftWaitingIsPlacedWhenAMoverComesWithinReachOfItsFarEnd) {
    Node* bar = MakeNode("Bar", {20, 0});
    AddBox(bar, {0.2f, 24});  // reaches 12 up and down from its origin
    auto* rb = AddBody(bar);
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    mover->SetPosition({-50, 11, 0});
    motion->perStep = {0, 0};
    Step(3);
    bar->SetLocalPositionX(23);  // nothing near: the body waits where it was
    Step(2);
    ASSERT_TRUE(rb->IsSleeping());

    mover->SetPosition({21, 11, 0});
    sweep->ResetSweep();
    motion->perStep = {1, 0};
    log.clear();
    Step(3);
    EXPECT_EQ(Count("arrow enter Bar"), 1) << "crossing the bar near its tip, 11 from its origin";
}
