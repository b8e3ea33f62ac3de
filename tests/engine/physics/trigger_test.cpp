/*
 * Drops bodies through trigger zones, or places them inside, and compares the recorded enter and
 * exit lines with the exact order expected. A test builds nodes with colliders, steps the world,
 * then reads the shared log that the listened nodes write to. The log builds up from step to step,
 * so a test with several phases clears it between them. A contact can end here by leaving, by
 * switching a collider off or by destroying it, and each gives different lines.
 */
#include "physics_fixture.hpp"

#include <box2d/box2d.h>

using namespace qv;
using namespace qv::physics_test;

namespace {
using TriggerTest = PhysicsTest;
}  // namespace

TEST_F(TriggerTest, EnterAndExitReachBothSidesAfterTheStep) {
    Node* zone = MakeNode("Zone", {0, 0});
    AddBox(zone, {4, 0.5f}, true);
    auto* zoneLog = Listen(zone, "zone");
    // Sizes are full extents, so the zone's top is at 0.25 and the ball's bottom at 1.25: they
    // start apart, and the enter must come from falling.
    Node* ball = MakeNode("Ball", {0, 1.5f});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    auto* ballRb = AddBody(ball);
    Listen(ball, "ball");

    // Proves that the callback ran; without it the expectations inside could be skipped unnoticed.
    bool checked = false;
    zoneLog->onEnter = [&](Collider2D& other) {
        // Called outside Box2D's step, with the other's node already written.
        EXPECT_FALSE(world->box2d().IsLocked());
        EXPECT_TRUE(Time::inFixedTimeStep);
        EXPECT_EQ(other.attachedRigidbody(), ballRb);
        EXPECT_NEAR(P(other.node()).y, ballRb->position().y, 1e-6f);
        // Free to change the world here.
        Node* spawned = MakeNode("spawned", {50, 50});
        AddBox(spawned, {1, 1});
        checked = true;
    };
    // At most 120 steps, so a missing exit fails the test instead of looping forever.
    for (int i = 0; i < 120 && Count("zone exit Ball") == 0; ++i) Step();
    EXPECT_TRUE(checked);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter Ball", "ball enter Zone", "zone exit Ball", "ball exit Zone"}));
}

TEST_F(TriggerTest, SwitchingAColliderOffEndsItsContacts) {
    // Without gravity the ball stays inside the zone, so only the switching below can end the
    // contact.
    world->SetGravity({0, 0});
    Node* zone = MakeNode("Zone", {0, 0});
    AddBox(zone, {4, 4}, true);
    Listen(zone, "zone");
    Node* ball = MakeNode("Ball", {0, 0});
    ball->AddComponent<CircleCollider2D>();
    AddBody(ball);
    Listen(ball, "ball");
    Step(2);
    ASSERT_EQ(log, (std::vector<std::string>{"zone enter Ball", "ball enter Zone"}));
    log.clear();

    ball->SetActive(false);  // pooled away while touching
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"zone exit Ball"})) << "the switched-off side hears nothing";
    log.clear();
    ball->SetActive(true);
    Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter Ball", "ball enter Zone"}));
    log.clear();

    // Rebuilding a shape (here: resizing the zone) while touching is not a new contact.
    zone->GetComponent<BoxCollider2D>()->SetSize({5, 5});
    Step(3);
    EXPECT_TRUE(log.empty());

    // A destroyed collider ends its contacts silently and leaves nothing dangling.
    scene->Destroy(ball);
    Step(3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(world->pendingTriggerEvents(), 0);
}

TEST_F(TriggerTest, LayerMatrixLetsLayersPassThroughEachOther) {
    Node* ground = MakeNode("ground", {0, 0});
    ground->layer = 10;
    AddBox(ground, {20, 1});
    Node* ghost = MakeNode("ghost", {-2, 2});
    ghost->layer = 8;
    AddBox(ghost, {1, 1});
    AddBody(ghost);
    Node* crate = MakeNode("crate", {2, 2});
    crate->layer = 9;
    AddBox(crate, {1, 1});
    AddBody(crate);
    Node* zone = MakeNode("zone", {-2, 1.2f});
    // Same layer as the ground, so the one ignored pair covers both.
    zone->layer = 10;
    AddBox(zone, {1, 0.2f}, true);
    Listen(zone, "zone");

    Physics2D::IgnoreLayerCollision(8, 10);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(10, 8));
    Step(100);
    // Half the ground's height plus half the crate's: 0.5 + 0.5 = 1.
    EXPECT_NEAR(P(crate).y, 1, 0.02f) << "rests on the ground";
    EXPECT_LT(P(ghost).y, -3) << "falls through the ground";
    EXPECT_TRUE(log.empty()) << "ignored layers raise no trigger events either";

    // Switched back on for bodies already inside each other: they collide again from now on.
    Physics2D::IgnoreLayerCollision(8, 10, false);
    Node* second = MakeNode("second", {-2, 2});
    second->layer = 8;
    AddBox(second, {1, 1});
    AddBody(second);
    Step(100);
    // The trigger zone spans 1.1 to 1.3, inside the resting box, and does not hold it up.
    EXPECT_NEAR(P(second).y, 1, 0.02f);

    Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(Log::Contains("layers run from 0 to 31"));
}
