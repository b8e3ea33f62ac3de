#include <cmath>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {
using RigidbodyTest = PhysicsTest;
constexpr float kDt = 0.02f;
}  // namespace

TEST_F(RigidbodyTest, FallingBodyWritesItsNodeEveryStep) {
    Node* n = MakeNode("crate", {1, 10});
    AddBox(n, {1, 1});
    auto* rb = AddBody(n);
    rb->SetAngularDrag(0);
    rb->SetAngularVelocity(90);
    for (int step = 1; step <= 50; ++step) {
        Step();
        // Box2D integrates velocity first, then position (semi-implicit Euler).
        float expectedY = 10 - 9.81f * kDt * kDt * step * (step + 1) / 2;
        ASSERT_NEAR(P(n).y, expectedY, 1e-3f) << "step " << step;
        ASSERT_NEAR(P(n).x, 1, 1e-5f);
        ASSERT_NEAR(P(n).x, rb->position().x, 1e-5f);
        ASSERT_NEAR(P(n).y, rb->position().y, 1e-5f);
    }
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(n->localRotation(), 90, 0.01f);
    EXPECT_NEAR(rb->rotation(), 90, 0.01f);
}

TEST_F(RigidbodyTest, MovingTheNodeTeleportsADynamicBodyAndKeepsItsSpeed) {
    world->SetGravity({0, 0});
    Node* n = MakeNode("ball", {0, 0});
    n->AddComponent<CircleCollider2D>();
    auto* rb = AddBody(n);
    rb->SetVelocity({2, 0});
    Step();
    EXPECT_NEAR(P(n).x, 0.04f, 1e-5f);
    n->SetPosition({10, 3, 0});
    Step();
    EXPECT_NEAR(P(n).x, 10.04f, 1e-5f);
    EXPECT_NEAR(P(n).y, 3, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);
}

TEST_F(RigidbodyTest, MirroredParentTurnsTheWayTheBodyTurns) {
    // A dynamic body under a mirrored parent: the drawn node must turn with the body, and its shape
    // must stay where it is drawn.
    world->SetGravity({0, 0});
    Node* flip = MakeNode("flip", {2, 0}, nullptr, 0, {-1, 1});
    Node* n = MakeNode("limb", {1, 0}, flip, 10);
    auto* box = AddBox(n, {1, 0.2f}, false, {0.5f, 0});
    auto* rb = AddBody(n);
    rb->SetAngularDrag(0);
    float start = DrawnAngle(n);
    EXPECT_NEAR(start, 170, 1e-3f);  // mirrored 10 degrees
    rb->SetAngularVelocity(45);
    Step(50);
    EXPECT_NEAR(DrawnAngle(n), start + 45 - 360, 0.05f);
    EXPECT_NEAR(rb->rotation(), start + 45, 0.05f);
    for (Vec2 local : {Vec2{0.1f, 0}, Vec2{0.5f, 0.05f}, Vec2{0.9f, -0.05f}}) {
        Vec2 w = n->TransformPoint(local);
        EXPECT_EQ(Physics2D::OverlapPoint(w), box) << local.x << "," << local.y;
    }
    EXPECT_EQ(Physics2D::OverlapPoint(n->TransformPoint({-0.3f, 0})), nullptr);
}

TEST_F(RigidbodyTest, ForcesImpulsesTorqueAndMass) {
    world->SetGravity({0, 0});
    Node* n = MakeNode("body", {0, 0});
    AddBox(n, {2, 1});
    auto* rb = AddBody(n);
    rb->SetMass(2);
    EXPECT_FLOAT_EQ(rb->mass(), 2);

    rb->AddForce({10, 0}, ForceMode2D::Impulse);  // at once: 10 N s / 2 kg
    EXPECT_NEAR(rb->velocity().x, 5, 1e-5f);
    rb->SetVelocity({0, 0});
    rb->AddForce({10, 0});  // over one step: 10 N / 2 kg * 0.02 s
    Step();
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f);
    Step();
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-5f) << "a force lasts one step";

    rb->SetVelocity({0, 0});
    rb->SetAngularDrag(0);
    float i = rb->inertia();
    EXPECT_NEAR(i, 2 * (4 + 1) / 12.f, 1e-4f);  // a 2 x 1 box of 2 kg
    rb->AddTorque(1, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->angularVelocity(), 1 / i * kRad2Deg, 1e-2f);
    rb->SetFixedAngle(true);
    rb->AddTorque(5, ForceMode2D::Impulse);
    Step();
    EXPECT_FLOAT_EQ(rb->angularVelocity(), 0);

    // A push off the centre turns the body too.
    rb->SetFixedAngle(false);
    rb->SetAngularVelocity(0);
    rb->AddForceAtPosition({0, 1}, rb->worldCenterOfMass() + Vec2{1, 0}, ForceMode2D::Impulse);
    EXPECT_GT(rb->angularVelocity(), 0);

    rb->SetUseAutoMass(true);
    n->GetComponent<BoxCollider2D>()->SetDensity(3);
    Step();
    EXPECT_NEAR(rb->mass(), 6, 1e-4f);  // 2 m^2 at 3 kg/m^2
}

TEST_F(RigidbodyTest, OnlyFreeDynamicBodiesReactToForces) {
    world->SetGravity({0, 0});
    struct Case {
        RigidbodyType2D type;
        RigidbodyConstraints2D constraints;
        bool moves;
    };
    const Case cases[] = {
        {RigidbodyType2D::Dynamic, RigidbodyConstraints2D::None, true},
        {RigidbodyType2D::Dynamic, RigidbodyConstraints2D::FreezeAll, false},
        {RigidbodyType2D::Kinematic, RigidbodyConstraints2D::None, false},
        {RigidbodyType2D::Static, RigidbodyConstraints2D::None, false},
    };
    for (const Case& c : cases) {
        Node* n = MakeNode("b", {0, 0});
        AddBox(n, {1, 1});
        auto* rb = AddBody(n, c.type);
        rb->SetConstraints(c.constraints);
        rb->AddForce({0, 50}, ForceMode2D::Impulse);
        rb->AddTorque(50, ForceMode2D::Impulse);
        Step(3);
        EXPECT_EQ(P(n).y > 0.01f, c.moves) << static_cast<int>(c.type) << "/" << static_cast<int>(c.constraints);
        scene->DestroyImmediate(n);
    }
}

TEST_F(RigidbodyTest, DragSleepAndGravityScale) {
    Node* a = MakeNode("dragged", {0, 0});
    AddBox(a, {1, 1});
    auto* ra = AddBody(a);
    ra->SetGravityScale(0);
    ra->SetLinearDrag(2);
    ra->SetVelocity({10, 0});
    Step(10);
    EXPECT_LT(ra->velocity().x, 10 * std::pow(1 / (1 + kDt * 2), 9.5f));
    EXPECT_GT(ra->velocity().x, 0);

    Node* b = MakeNode("sleeper", {5, 0});
    AddBox(b, {1, 1});
    auto* rb = AddBody(b);
    Step();
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    float y = P(b).y;
    Step(5);
    EXPECT_FLOAT_EQ(P(b).y, y) << "an asleep body does not fall";
    rb->WakeUp();
    Step(5);
    EXPECT_LT(P(b).y, y);

    Node* c = MakeNode("floaty", {9, 0});
    AddBox(c, {1, 1});
    AddBody(c)->SetGravityScale(-1);
    Step(10);
    EXPECT_GT(P(c).y, 0.1f);
}

TEST_F(RigidbodyTest, HeldBodyFollowsItsNodeAndPushesWhatItMeets) {
    Node* arm = MakeNode("arm", {0, 0});
    AddBox(arm, {0.5f, 2});
    auto* rb = AddBody(arm);  // a dynamic part, held in the computed pose
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    EXPECT_TRUE(rb->isHeld());

    Node* ball = MakeNode("ball", {1.2f, 0});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    auto* ballRb = AddBody(ball);
    ballRb->SetGravityScale(0);

    for (int i = 1; i <= 10; ++i) {
        arm->SetLocalPositionX(0.1f * i);
        arm->SetLocalRotation(2.f * i);
        Step();
        ASSERT_NEAR(rb->position().x, 0.1f * i, 1e-5f) << "held bodies do not fall or lag";
        ASSERT_NEAR(rb->position().y, 0, 1e-5f);
        ASSERT_NEAR(rb->rotation(), 2.f * i, 1e-3f);
        ASSERT_NEAR(P(arm).x, 0.1f * i, 1e-6f) << "the node stays the authority";
    }
    EXPECT_NEAR(rb->velocity().x, 0.1f / kDt, 1e-3f);
    EXPECT_GT(ballRb->velocity().x, 0.5f) << "the moving part pushed the free ball";

    // A jump larger than one step can travel is made at once, without a violent speed.
    arm->SetLocalPosition({20, 5, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 20, 1e-5f);
    EXPECT_NEAR(rb->position().y, 5, 1e-5f);
    EXPECT_LT(rb->velocity().Length(), 1e-3f);
}

TEST_F(RigidbodyTest, AHeldBodyNothingCanMeetSleepsUntilAQueryOrAFreeBodyComesNear) {
    Node* arm = MakeNode("arm", {0, 0});
    AddBox(arm, {0.5f, 2});
    auto* rb = AddBody(arm);
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Step(2);
    for (int i = 1; i <= 5; ++i) {
        arm->SetLocalPositionX(0.1f * i);
        Step();
    }
    EXPECT_TRUE(rb->IsSleeping()) << "alone, it costs the step nothing";
    EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f) << "it still reads where its node is";
    // A query between steps places it first.
    arm->SetLocalPositionX(3.f);
    ASSERT_NE(Physics2D::OverlapCircle({3.f, 0}, 0.1f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0.5f, 0}, 0.1f), nullptr);

    // A free body far away changes nothing; one within reach of a step gets it placed and pushed.
    Node* ball = MakeNode("ball", {40, 0});
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    auto* ballRb = AddBody(ball);
    ballRb->SetGravityScale(0);
    Step(2);
    arm->SetLocalPositionX(4.f);
    Step();
    EXPECT_TRUE(rb->IsSleeping());
    ball->SetLocalPositionX(5.2f);
    for (int i = 1; i <= 10; ++i) {
        arm->SetLocalPositionX(4.f + 0.1f * i);
        Step();
    }
    EXPECT_GT(ballRb->velocity().x, 0.5f) << "the moving part pushed the free ball";
    EXPECT_NEAR(rb->position().x, 5.f, 1e-5f);
    EXPECT_NEAR(P(arm).x, 5.f, 1e-6f);

    // Asleep or not, it moves with its node, and keeps that motion when set free.
    Node* leg = MakeNode("leg", {-20, 0});
    AddBox(leg, {0.5f, 2});
    auto* legRb = AddBody(leg);
    legRb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Step(2);
    for (int i = 1; i <= 5; ++i) {
        leg->SetLocalPositionX(-20.f + 0.1f * i);
        Step();
    }
    EXPECT_TRUE(legRb->IsSleeping());
    EXPECT_NEAR(legRb->velocity().x, 0.1f / kDt, 1e-3f);
    legRb->SetConstraints(RigidbodyConstraints2D::None);
    EXPECT_NEAR(legRb->position().x, -19.5f, 1e-5f);
    EXPECT_NEAR(legRb->velocity().x, 0.1f / kDt, 1e-3f) << "set free with the motion it followed";
}

TEST_F(RigidbodyTest, AHeldBodyIsPlacedForAFreeBodyOnlyWhileTheirLayersCollide) {
    Physics2D::IgnoreLayerCollision(8, 9);
    Node* arm = MakeNode("arm", {0, 0});
    arm->layer = 8;
    AddBox(arm, {0.5f, 2});
    auto* rb = AddBody(arm);
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    Node* ball = MakeNode("ball", {0.9f, 0});
    ball->layer = 9;
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.4f);
    auto* ballRb = AddBody(ball);
    ballRb->SetGravityScale(0);
    Step(2);
    auto sweepArm = [&] {
        for (int i = 1; i <= 10; ++i) {
            arm->SetLocalPositionX(0.05f * i);
            Step();
        }
    };
    sweepArm();
    EXPECT_NEAR(ballRb->velocity().x, 0, 1e-6f) << "layers that ignore each other: nothing to push";
    EXPECT_TRUE(rb->IsSleeping());

    // The free body moves to a layer the arm collides with: the arm is placed again and pushes it.
    ball->layer = 10;
    arm->SetLocalPositionX(0);
    Step(2);
    sweepArm();
    EXPECT_GT(ballRb->velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, ASecondWorldAddedToTheSceneIsReportedOnce) {
    Step(3);
    Scene other;  // a world in another scene shadows nothing
    other.AddSystem<PhysicsWorld>();
    Step();
    EXPECT_FALSE(Log::Contains("second world"));
    scene->AddSystem<PhysicsWorld>();
    Step(3);
    int lines = 0;
    for (const auto& l : Log::Lines()) lines += l.find("a second world was added") != std::string::npos;
    EXPECT_EQ(lines, 1);
    scene->MakeActive();
}

TEST_F(RigidbodyTest, KinematicBodiesFollowMovedNodesAndTheirOwnMotion) {
    Node* n = MakeNode("platform", {0, 0});
    AddBox(n, {2, 0.2f});
    auto* rb = AddBody(n, RigidbodyType2D::Kinematic);
    n->SetLocalPositionX(0.5f);  // the game moves the node: the body travels there in the step
    Step();
    EXPECT_NEAR(rb->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f) << "the travel speed is for that step only";
    EXPECT_NEAR(P(n).x, 0.5f, 1e-5f);

    rb->MovePosition({1.5f, 1});
    rb->MoveRotation(30);
    Step();
    EXPECT_NEAR(P(n).x, 1.5f, 1e-5f);
    EXPECT_NEAR(P(n).y, 1, 1e-5f);
    EXPECT_NEAR(n->localRotation(), 30, 1e-3f);
    EXPECT_NEAR(rb->velocity().Length(), 0, 1e-5f);

    rb->SetVelocity({1, 0});  // its own velocity, unaffected by gravity, written to the node
    Step(10);
    EXPECT_NEAR(P(n).x, 1.5f + 0.2f, 1e-4f);
    EXPECT_NEAR(P(n).y, 1, 1e-5f);

    // A free body asked to move, and one asked and then destroyed before the step.
    Node* crate = MakeNode("crate", {5, 0});
    AddBox(crate, {0.5f, 0.5f});
    auto* crateRb = AddBody(crate);
    crateRb->SetGravityScale(0);
    Node* gone = MakeNode("gone", {8, 0});
    AddBox(gone, {0.5f, 0.5f});
    AddBody(gone)->MovePosition({9, 0});
    scene->DestroyImmediate(gone);
    crateRb->MovePosition({5.5f, 0.5f});
    Step();
    EXPECT_NEAR(P(crate).x, 5.5f, 1e-5f);
    EXPECT_NEAR(P(crate).y, 0.5f, 1e-5f);
    EXPECT_NEAR(crateRb->velocity().Length(), 0, 1e-5f) << "it goes on with its own velocity";
}

TEST_F(RigidbodyTest, BodyIsOffWhileItsNodeIsInactive) {
    Node* n = MakeNode("coin", {0, 0});
    auto* col = AddBox(n, {1, 1});
    auto* rb = AddBody(n);
    Step(10);
    float y = P(n).y;
    ASSERT_LT(y, 0);
    EXPECT_EQ(Physics2D::OverlapPoint(P(n)), col);

    n->SetActive(false);
    Step(10);
    EXPECT_FLOAT_EQ(P(n).y, y);
    EXPECT_EQ(Physics2D::OverlapPoint(P(n)), nullptr);

    n->SetPosition({4, 2, 0});  // placed anew, as a pool does, then shown
    n->SetActive(true);
    EXPECT_EQ(rb->velocity(), Vec2(0, 0)) << "a re-shown body starts at rest";
    EXPECT_EQ(Physics2D::OverlapPoint({4, 2}), col);
    Step();
    EXPECT_NEAR(P(n).x, 4, 1e-5f);
    EXPECT_LT(P(n).y, 2);

    // Not simulated: off in the world, node left alone, speed kept for when it is back on.
    rb->SetVelocity({0, -3});
    rb->SetSimulated(false);
    Vec2 held = P(n);
    Step(5);
    EXPECT_EQ(P(n), held);
    EXPECT_EQ(Physics2D::OverlapPoint(held), nullptr);
    rb->SetSimulated(true);
    EXPECT_NEAR(rb->velocity().y, -3, 1e-5f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithALogLine) {
    Node* n = MakeNode("b", {0, 0});
    AddBox(n, {1, 1});
    auto* rb = AddBody(n);
    rb->SetVelocity({NAN, 0});
    rb->AddForce({0, INFINITY});
    rb->SetMass(-1);
    rb->SetLinearDrag(-2);
    EXPECT_TRUE(Log::Contains("non-finite velocity"));
    EXPECT_TRUE(Log::Contains("non-finite force"));
    EXPECT_TRUE(Log::Contains("positive number"));
    EXPECT_TRUE(Log::Contains("negative or non-finite drag"));
    EXPECT_FLOAT_EQ(rb->mass(), 1);
    Step(3);
    EXPECT_TRUE(std::isfinite(P(n).y));

    // A node driven to a non-finite place leaves its body where it was.
    n->SetLocalPositionX(NAN);
    Step();
    EXPECT_TRUE(Log::Contains("non-finite pose"));
    EXPECT_TRUE(std::isfinite(rb->position().x));
}

// Free bodies nested in each other write their nodes parents first, so every node ends a step
// where its own body is; this holds as the nesting changes, and as bodies are held, set free,
// switched off and on and destroyed between steps.
TEST_F(RigidbodyTest, NestedFreeBodiesEndEveryStepOnTheirNodes) {
    world->SetGravity({0, 0});
    Node* outer = MakeNode("outer", {0, 0});
    Node* middle = MakeNode("middle", {1, 0}, outer);
    Node* inner = MakeNode("inner", {2, 0}, middle);
    std::vector<Node*> nodes{inner, middle, outer};  // made innermost first: ids do not give the order
    std::vector<Rigidbody2D*> bodies;
    for (Node* n : nodes) {
        AddBox(n, {0.5f, 0.5f});
        bodies.push_back(AddBody(n));
    }
    bodies[0]->SetVelocity({0, 1});
    bodies[1]->SetVelocity({1, 0});
    bodies[2]->SetVelocity({-1, 2});
    bodies[2]->SetAngularVelocity(45);
    auto onTheirNodes = [&](const char* when) {
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (!bodies[i] || !bodies[i]->simulated() || bodies[i]->isHeld()) continue;
            EXPECT_NEAR(P(nodes[i]).x, bodies[i]->position().x, 1e-4f) << nodes[i]->name << " " << when;
            EXPECT_NEAR(P(nodes[i]).y, bodies[i]->position().y, 1e-4f) << nodes[i]->name << " " << when;
        }
    };
    for (int s = 0; s < 5; ++s) {
        Step();
        onTheirNodes("nested");
    }
    // The innermost moves to the top and the outermost under it: the depths swap.
    inner->SetParent(nullptr);
    outer->SetParent(inner);
    for (int s = 0; s < 5; ++s) {
        Step();
        onTheirNodes("re-nested");
    }
    bodies[1]->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    const Vec3 heldLocal = middle->localPosition();
    for (int s = 0; s < 3; ++s) Step();
    // A held body follows its node, which no step writes.
    EXPECT_EQ(middle->localPosition().x, heldLocal.x);
    EXPECT_EQ(middle->localPosition().y, heldLocal.y);
    onTheirNodes("one held");
    bodies[1]->SetConstraints(RigidbodyConstraints2D::None);
    bodies[1]->SetVelocity({0, -3});
    Step();
    Step();
    onTheirNodes("set free");
    EXPECT_NE(middle->localPosition().y, heldLocal.y);  // written by its body again
    bodies[2]->SetSimulated(false);
    Step();
    bodies[2]->SetSimulated(true);
    Step();
    onTheirNodes("switched off and on");
    scene->Destroy(middle);
    bodies[1] = nullptr;
    Step();  // gone at the end of this frame
    Step();
    onTheirNodes("one destroyed");
}

// The world keeps lists of bodies by what a step does with them (followers, bodies a moved node
// places, live colliders); each change of role must be seen by the very next step.
TEST_F(RigidbodyTest, ABodyDoesWhatItsNewRoleAsksAtTheNextStep) {
    world->SetGravity({0, 0});
    Node* n = MakeNode("crate", {0, 0});
    auto* box = AddBox(n, {1, 1});
    auto* rb = AddBody(n);
    rb->SetVelocity({1, 0});
    Step();
    EXPECT_NEAR(P(n).x, 0.02f, 1e-5f) << "free: moves by itself";
    n->SetPosition({5, 0, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-5f) << "free: a moved node places it";

    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 0});
    n->SetPosition({5.5f, 0, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 5.5f, 1e-5f) << "kinematic: travels to its node in the step";
    EXPECT_NEAR(rb->velocity().x, 0, 1e-5f);

    rb->SetBodyType(RigidbodyType2D::Dynamic);
    rb->MovePosition({7, 1});
    Step();
    EXPECT_NEAR(P(n).x, 7, 1e-5f) << "dynamic: a MovePosition is done in the next step";
    EXPECT_NEAR(P(n).y, 1, 1e-5f);

    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
    n->SetPosition({8, 1, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 8, 1e-5f) << "held: follows its node";
    rb->SetConstraints(RigidbodyConstraints2D::None);
    rb->SetVelocity({0, 0});
    n->SetPosition({9, 1, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 9, 1e-5f) << "set free: a moved node places it again";
    EXPECT_NEAR(P(n).x, 9, 1e-5f);

    rb->SetSimulated(false);
    n->SetPosition({10, 1, 0});
    Step();
    rb->SetSimulated(true);
    rb->SetVelocity({0, -1});
    Step();
    EXPECT_NEAR(P(n).y, 1 - 0.02f, 1e-5f) << "switched on again: moves by itself";
    EXPECT_NEAR(rb->position().x, 10, 1e-5f);

    // Colliders: switched off, on, added, and a size change seen in the mass.
    box->SetEnabled(false);
    Step();
    EXPECT_EQ(box->shapeCount(), 0);
    box->SetEnabled(true);
    Step();
    EXPECT_EQ(box->shapeCount(), 1);
    auto* circle = n->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.25f);
    Step();
    EXPECT_EQ(circle->shapeCount(), 1);
    rb->SetUseAutoMass(true);
    Step();
    const float before = rb->mass();
    box->SetSize({2, 2});
    Step();
    EXPECT_NEAR(rb->mass() - before, 3.f * box->density(), 1e-3f) << "the bigger box weighs more at once";
}
