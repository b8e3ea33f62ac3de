/*
 * Checks hinge joints on a two-part ragdoll and a single pendulum: when a joint exists, where it
 * lets a limb swing, and what is left when its nodes are destroyed. Make builds the ragdoll with
 * both bodies frozen, and a test frees one or both by clearing their constraints and then steps
 * the world. A joint is expected only once a body it links is free, so a step must come between
 * freeing a part and asking about its joint.
 */
#include <cmath>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {

// A fighter's torso and upper arm, held in their pose, the arm hinged at its shoulder with limits.
struct Ragdoll {
    Node* root = nullptr;
    Node* torso = nullptr;
    Node* arm = nullptr;
    Rigidbody2D* torsoRb = nullptr;
    Rigidbody2D* armRb = nullptr;
    HingeJoint2D* shoulder = nullptr;
};

struct JointTest : PhysicsTest {
    // Mirroring is a negative x scale on the root, so both parts inherit it. The torso sits
    // unscaled at the root's origin, so the arm has the same world pose under either parent; as a
    // sibling it outlives the torso's destruction.
    Ragdoll Make(bool mirrored, bool armUnderTorso = true) {
        Ragdoll r;
        r.root = MakeNode("fighter", {0, 5}, nullptr, 0, {mirrored ? -1.f : 1.f, 1});
        r.torso = MakeNode("Torso", {0, 0}, r.root);
        AddBox(r.torso, {0.4f, 1}, true);
        r.torsoRb = AddBody(r.torso);
        r.torsoRb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        Node* armParent = armUnderTorso ? r.torso : r.root;
        r.arm = MakeNode("R_ArmUpper", {0.3f, 0.3f}, armParent);
        AddBox(r.arm, {1, 0.15f}, true, {0.5f, 0});
        r.armRb = AddBody(r.arm);
        r.armRb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        r.shoulder = r.arm->AddComponent<HingeJoint2D>();
        r.shoulder->SetConnectedBody(r.torsoRb);
        r.shoulder->SetUseLimits(true);
        r.shoulder->SetLimits({-30, 60});  // lopsided, so a wrong mirroring shows
        return r;
    }
};

}  // namespace

TEST_F(JointTest, FreedLimbSwingsOnItsHingeWithinTheLimitsInBothFacings) {
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "unmirrored");
        Ragdoll r = Make(mirrored);
        // Taken before anything moves, as the fixed point that the freed arm must still hang from.
        Vec2 shoulder = r.arm->TransformPoint({0, 0});
        Step(5);
        EXPECT_FALSE(r.shoulder->jointActive()) << "held parts need no joint";
        EXPECT_NEAR(P(r.arm).y, shoulder.y, 1e-5f);

        r.armRb->SetConstraints(RigidbodyConstraints2D::None);  // the torso stays held
        Step();
        EXPECT_TRUE(r.shoulder->jointActive());
        Step(120);
        // The angle is expected to be -30 in both facings, so it is measured in the fighter's own
        // sense and not in the mirrored world.
        EXPECT_NEAR(r.shoulder->jointAngle(), -30, 1.5f) << "hangs against its lower limit";
        EXPECT_LT(Vec2::Distance(r.shoulder->anchorWorld(), r.shoulder->connectedAnchorWorld()), 0.01f);
        Vec2 pivot = r.arm->TransformPoint({0, 0});
        Vec2 tip = r.arm->TransformPoint({1, 0});
        EXPECT_LT(Vec2::Distance(pivot, shoulder), 0.01f);
        // The arm is 1 long, so at -30 degrees its tip is sin 30 = 0.5 below the pivot and cos 30
        // = 0.866 to the side.
        EXPECT_NEAR(tip.y - pivot.y, -0.5f, 0.03f);
        EXPECT_NEAR(tip.x - pivot.x, mirrored ? -0.866f : 0.866f, 0.03f) << "swings on the side it is drawn";
        // The shape went with the drawing.
        EXPECT_EQ(Physics2D::OverlapPoint(r.arm->TransformPoint({0.9f, 0})), r.arm->GetComponent<Collider2D>());
        // The next facing is built on the same spot and must not meet this fighter.
        scene->DestroyImmediate(r.root);
    }
}

TEST_F(JointTest, WholeRagdollFallsAndStaysJoined) {
    Node* ground = MakeNode("Ground", {0, -0.5f});
    AddBox(ground, {20, 1});
    Ragdoll r = Make(false);
    // Make builds the parts as triggers, which would fall through the ground.
    r.torso->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    r.arm->GetComponent<BoxCollider2D>()->SetIsTrigger(false);
    Step(3);
    r.torsoRb->SetVelocity({3, 0});  // ignored while held
    r.torsoRb->SetConstraints(RigidbodyConstraints2D::None);
    r.armRb->SetConstraints(RigidbodyConstraints2D::None);
    r.torsoRb->AddForce({2, 0}, ForceMode2D::Impulse);  // the killing arrow's push
    Step(200);
    // The ground's top is at 0 and the torso is 1 tall, so its centre rests at about 0.5 upright
    // and 0.2 lying down.
    EXPECT_LT(P(r.torso).y, 1) << "lies on the ground";
    EXPECT_GT(P(r.torso).x, 0.2f);
    EXPECT_LT(Vec2::Distance(r.shoulder->anchorWorld(), r.shoulder->connectedAnchorWorld()), 0.02f);
    // Two degrees of slack around the limits of -30 and 60, as the solver may overshoot them a
    // little under load.
    EXPECT_GE(r.shoulder->jointAngle(), -32);
    EXPECT_LE(r.shoulder->jointAngle(), 62);
}

TEST_F(JointTest, WorldAnchoredHingeHoldsItsPoint) {
    Node* n = MakeNode("pendulum", {2, 3});
    AddBox(n, {1, 0.1f}, false, {0.5f, 0});
    AddBody(n);
    // With no connected body the hinge pins the node to the world where it stands, at (2, 3).
    auto* pin = n->AddComponent<HingeJoint2D>();
    Step(60);
    EXPECT_TRUE(pin->jointActive());
    EXPECT_LT(Vec2::Distance(pin->anchorWorld(), {2, 3}), 0.01f);
    EXPECT_LT(n->TransformPoint({1, 0}).y, 2.5f);
}

TEST_F(JointTest, DestroyedNodesTakeTheirBodiesAndJointsWithThem) {
    // Measured instead of assumed to be zero, so bodies the world keeps for itself do not count as
    // leaks.
    const int baseBodies = world->bodyCount();

    // The connected body goes first: the joint goes with it, the arm falls on freely.
    Ragdoll r = Make(false, /*armUnderTorso=*/false);
    r.torsoRb->SetConstraints(RigidbodyConstraints2D::None);
    r.armRb->SetConstraints(RigidbodyConstraints2D::None);
    Step(2);
    ASSERT_EQ(world->jointCount(), 1);
    scene->DestroyImmediate(r.torso);
    EXPECT_FALSE(r.shoulder->jointActive());
    EXPECT_EQ(world->jointCount(), 0);
    EXPECT_EQ(r.shoulder->connectedBody(), nullptr);
    float y = P(r.arm).y;
    Step(10);
    EXPECT_LT(P(r.arm).y, y);
    // A hinge without a connected body normally pins to the world, so one that has lost its body
    // must be told apart from one that never had any.
    EXPECT_EQ(world->jointCount(), 0) << "not re-made towards the world";
    scene->DestroyImmediate(r.root);
    EXPECT_EQ(world->bodyCount(), baseBodies);

    // The hinge's own node goes, at the end of the frame as the game destroys things.
    Ragdoll s = Make(false, false);
    s.armRb->SetConstraints(RigidbodyConstraints2D::None);
    Step(2);
    ASSERT_EQ(world->jointCount(), 1);
    // Destroy is deferred, so the arm is still there until the next step's frame ends.
    scene->Destroy(s.arm);
    Step();
    EXPECT_EQ(world->jointCount(), 0);
    Step(5);

    // A whole fighter with triggers in contact, a swept mover inside it and pending events.
    Node* mover = MakeNode("Arrow", {0, 5});
    mover->AddComponent<SweptTrigger>();
    Node* ball = MakeNode("Ball", {0, 5});
    ball->AddComponent<CircleCollider2D>();
    AddBody(ball)->SetGravityScale(0);
    Step(2);
    scene->Destroy(s.root);
    Step(3);
    scene->DestroyImmediate(mover);
    scene->DestroyImmediate(ball);
    // One more step gives events left over from the destroyed nodes a chance to surface before the
    // counts are read.
    Step();
    EXPECT_EQ(world->bodyCount(), baseBodies);
    EXPECT_EQ(world->jointCount(), 0);
    EXPECT_EQ(world->colliderCount(), 0);
    EXPECT_EQ(world->rigidbodyCount(), 0);
}
