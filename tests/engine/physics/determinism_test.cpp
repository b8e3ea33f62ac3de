/*
 * Runs one scripted scene twice from a reset clock and demands identical results, down to the last
 * bit of each recorded float. Simulate builds the scene in a fixed order, steps it 150 times and
 * fills an Outcome, which the test then compares with that of a second call. The two runs share
 * only static state such as Time, so anything left over there from the first run would show as a
 * difference.
 */
#include <cstring>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {

// A busy little scene: a pile of crates, a freed ragdoll, fast movers crossing triggers. Returns
// every node's pose at every step, bit for bit, and the trigger log.
struct Outcome {
    // Three values per node per step, in creation order: 33 nodes over 150 steps give 14850
    // entries.
    std::vector<uint32_t> poses;
    std::vector<std::string> log;
};

// Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ here, while a NaN equals
// itself.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

Outcome Simulate() {
    Time::Reset();
    // Declared before the scene and so destroyed after it: the trigger logs keep pointers to
    // run.log while the scene lives.
    Outcome run;
    Scene scene;
    scene.MakeActive();
    scene.AddSystem<PhysicsWorld>();
    std::vector<Node*> nodes;
    auto make = [&](const std::string& name, Vec2 p, Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent);
        n->SetLocalPosition({p.x, p.y, 0});
        nodes.push_back(n);
        return n;
    };
    make("ground", {0, -1})->AddComponent<BoxCollider2D>()->SetSize({30, 2});
    for (int i = 0; i < 20; ++i) {
        // Two rows of ten; the integer division picks the row. Crate 13 starts at x -4.2, y 2.23.
        Node* n = make("crate", {-6 + 0.6f * (i % 10), 1 + 1.1f * (i / 10) + 0.01f * i});
        n->SetLocalRotation(7.f * i);
        n->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
        n->AddComponent<Rigidbody2D>();
    }
    Node* torso = make("Torso", {4, 3});
    torso->AddComponent<BoxCollider2D>()->SetSize({0.4f, 1});
    auto* torsoRb = torso->AddComponent<Rigidbody2D>();
    Node* arm = make("Arm", {0.3f, 0.3f}, torso);
    auto* armBox = arm->AddComponent<BoxCollider2D>();
    armBox->SetSize({1, 0.15f});
    armBox->SetOffset({0.5f, 0});
    auto* armRb = arm->AddComponent<Rigidbody2D>();
    auto* hinge = arm->AddComponent<HingeJoint2D>();
    hinge->SetConnectedBody(torsoRb);
    hinge->SetUseLimits(true);
    hinge->SetLimits({-45, 20});
    for (int i = 0; i < 6; ++i) {
        Node* zone = make("Zone", {-8 + 3.f * i, 2});
        auto* box = zone->AddComponent<BoxCollider2D>();
        box->SetSize({0.1f, 3});
        box->SetIsTrigger(true);
        auto* t = zone->AddComponent<TriggerLog>();
        t->out = &run.log;
        t->who = "zone" + std::to_string(i);
    }
    for (int i = 0; i < 4; ++i) {
        Node* m = make("Arrow", {-9, 0.5f + 0.8f * i});
        m->AddComponent<SweptTrigger>();
        // The shortest step, 0.35, is longer than a zone's 0.1 width, so an arrow can pass a zone
        // without ever stopping inside it.
        m->AddComponent<StepMover>()->perStep = {0.35f + 0.1f * i, 0.02f * i};
        auto* t = m->AddComponent<TriggerLog>();
        t->out = &run.log;
        t->who = "arrow" + std::to_string(i);
    }
    for (int step = 0; step < 150; ++step) {
        if (step == 30) {
            torsoRb->AddForce({-3, 1}, ForceMode2D::Impulse);
            armRb->AddTorque(0.2f, ForceMode2D::Impulse);
        }
        scene.Frame(Time::fixedDeltaTime);
        for (Node* n : nodes) {
            Vec3 p = n->GetPosition();
            run.poses.push_back(Bits(p.x));
            run.poses.push_back(Bits(p.y));
            run.poses.push_back(Bits(n->localRotation()));
        }
    }
    return run;
}

}  // namespace

TEST(PhysicsDeterminismTest, SameInputsGiveTheSameWorldBitForBit) {
    Log::SetEcho(false);
    Outcome a = Simulate();
    Outcome b = Simulate();
    Log::SetEcho(true);
    // Two empty logs would compare equal and prove nothing about triggers.
    EXPECT_FALSE(a.log.empty());
    EXPECT_EQ(a.log, b.log);
    ASSERT_EQ(a.poses.size(), b.poses.size());
    EXPECT_TRUE(a.poses == b.poses);
}
