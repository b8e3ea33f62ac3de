#include <cmath>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {
using ColliderTest = PhysicsTest;

struct PointCase {
    Vec2 local;
    bool inside;
};

// Every case point, taken through the node's drawn transform, must be found (or not) both by the
// world query and by the collider itself.
void ExpectPoints(Node* n, Collider2D* c, std::initializer_list<PointCase> cases) {
    for (const PointCase& pc : cases) {
        Vec2 w = n->TransformPoint(pc.local);
        EXPECT_EQ(Physics2D::OverlapPoint(w) == c, pc.inside) << n->name << " at local " << pc.local.x << "," << pc.local.y;
        EXPECT_EQ(c->OverlapPoint(w), pc.inside) << n->name << " at local " << pc.local.x << "," << pc.local.y;
    }
}
}  // namespace

TEST_F(ColliderTest, ShapesCoverWhatTheyDescribe) {
    Node* box = MakeNode("box", {0, 0});
    auto* b = AddBox(box, {2, 1}, false, {1, 0});
    Node* circle = MakeNode("circle", {10, 0});
    auto* c = circle->AddComponent<CircleCollider2D>();
    c->SetRadius(0.75f);
    c->SetOffset({0, 1});
    Node* capsule = MakeNode("capsule", {20, 0});
    auto* cap = capsule->AddComponent<CapsuleCollider2D>();
    cap->SetSize({1, 3});
    Node* lshape = MakeNode("L", {30, 0});
    auto* l = lshape->AddComponent<PolygonCollider2D>();
    l->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});  // concave: split into pieces
    Node* ring = MakeNode("twelve", {40, 0});
    auto* r = ring->AddComponent<PolygonCollider2D>();
    std::vector<Vec2> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
    r->SetPoints(twelve);  // convex, more corners than Box2D takes

    ExpectPoints(box, b, {{{0.05f, 0}, true}, {{1.95f, 0.45f}, true}, {{-0.05f, 0}, false}, {{1, 0.55f}, false}});
    ExpectPoints(circle, c, {{{0, 1.7f}, true}, {{0.5f, 0.5f}, true}, {{0, 0.2f}, false}});
    ExpectPoints(capsule, cap, {{{0, 1.45f}, true}, {{0.45f, 0}, true}, {{0.45f, 1.45f}, false}, {{0, -1.55f}, false}});
    ExpectPoints(lshape, l, {{{1.9f, 0.5f}, true}, {{0.5f, 1.9f}, true}, {{1.5f, 1.5f}, false}, {{0.5f, 0.5f}, true}});
    ExpectPoints(ring, r, {{{0, 0}, true}, {{0.95f, 0}, true}, {{0, -0.95f}, true}, {{0.8f, 0.8f}, false}});
    EXPECT_GT(l->pieceCount(), 1);
    EXPECT_GT(r->pieceCount(), 1);
    EXPECT_EQ(l->shapeCount(), l->pieceCount());

    Bounds2D bb = b->bounds();
    EXPECT_NEAR(bb.min().x, 0, 1e-5f);
    EXPECT_NEAR(bb.max().x, 2, 1e-5f);
    EXPECT_NEAR(bb.center.y, 0, 1e-5f);
    EXPECT_NEAR(c->bounds().center.y, 1, 1e-5f);
    EXPECT_NEAR(c->bounds().size.x, 1.5f, 1e-5f);
}

TEST_F(ColliderTest, ACapsuleSimulatesAsOneShapeButIsQueriedAsACapsule) {
    // The simulation gets one octagon around the capsule; what queries and sweeps find, and what
    // the body weighs, stay the capsule's own.
    Node* n = MakeNode("capsule", {0, 0}, nullptr, 90);  // turned: lying along x
    auto* cap = n->AddComponent<CapsuleCollider2D>();
    cap->SetSize({1, 3});
    cap->SetDensity(2);
    auto* rb = AddBody(n);
    rb->SetUseAutoMass(true);
    rb->SetGravityScale(0);
    Step();
    EXPECT_EQ(cap->shapeCount(), 1);
    EXPECT_NEAR(rb->mass(), 2 * (kPi * 0.25f + 2.f), 1e-3f);
    // Round the far end (centre (-1, 0) once turned), between a tangent point and a corner of the
    // octagon: inside the octagon, outside the capsule.
    const float a = 22.5f * kDeg2Rad;
    Vec2 end{-1, 0};
    Vec2 dir{-std::cos(a), std::sin(a)};
    EXPECT_EQ(Physics2D::OverlapPoint(end + dir * 0.53f), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint(end + dir * 0.47f), cap);
    RaycastHit2D hit = Physics2D::Raycast(end + dir * 3.f, -dir, 5.f);
    ASSERT_EQ(hit.collider, cap);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(ColliderTest, AShapeChangedWhileItsBodyIsOffIsTakenUpWhenItComesBack) {
    Node* n = MakeNode("coin", {0, 0});
    auto* circle = n->AddComponent<CircleCollider2D>();
    circle->SetRadius(0.5f);
    auto* rb = AddBody(n);
    rb->SetGravityScale(0);
    Step();
    rb->SetSimulated(false);
    n->SetLocalScale({3, 3, 1});  // grows while off: nothing finds it meanwhile
    Step(3);
    EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), nullptr);
    rb->SetSimulated(true);
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), circle);
    n->SetLocalScale({1, 1, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0}), nullptr);  // a query brings it up to date at once
}

TEST_F(ColliderTest, MirroredParentsPutShapesWhereTheyAreDrawn) {
    // A mirrored fighter: the parent has negative x scale and a rotation; the part below it has its
    // own offset, rotation and scale. The shape must match the drawing whether it stands alone, is
    // held on the parent's body or is a free body of its own.
    enum class Mode { OwnStatic, HeldParentBody, DynamicOnNode };
    for (Mode mode : {Mode::OwnStatic, Mode::HeldParentBody, Mode::DynamicOnNode}) {
        SCOPED_TRACE(static_cast<int>(mode));
        world->SetGravity({0, 0});
        Node* fighter = MakeNode("fighter", {3, 1}, nullptr, 20, {-1, 1});
        Node* part = MakeNode("part", {2, 0.5f}, fighter, 30, {1.5f, 1});
        auto* box = AddBox(part, {1, 0.4f}, true, {0.5f, 0.2f});
        if (mode == Mode::HeldParentBody) {
            AddBody(fighter)->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        } else if (mode == Mode::DynamicOnNode) {
            auto* rb = AddBody(part);
            rb->SetAngularVelocity(40);
            rb->SetVelocity({0.5f, -0.25f});
        }
        Step(mode == Mode::DynamicOnNode ? 25 : 1);
        ExpectPoints(part, box,
                     {{{0.05f, 0.05f}, true},
                      {{0.95f, 0.35f}, true},
                      {{0.5f, 0.2f}, true},
                      {{-0.1f, 0.2f}, false},
                      {{1.1f, 0.2f}, false},
                      {{0.5f, 0.45f}, false},
                      {{0.5f, -0.05f}, false}});
        // Where it would be without the mirror: nothing there.
        Mat2D unmirrored = Mat2D::TRS({3, 1}, 20, {1, 1}) * part->LocalMatrix();
        if (mode != Mode::DynamicOnNode) {
            EXPECT_EQ(Physics2D::OverlapPoint(unmirrored.Apply({0.5f, 0.2f})), nullptr);
        }

        Bounds2D bb = box->bounds();
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 corner : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 0.4f}, Vec2{0, 0.4f}}) {
            Vec2 w = part->TransformPoint(corner);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
        EXPECT_NEAR(bb.min().x, lo.x, 1e-4f);
        EXPECT_NEAR(bb.max().y, hi.y, 1e-4f);
        scene->DestroyImmediate(fighter);
    }
}

TEST_F(ColliderTest, ColliderUsesTheNearestRigidbodyAbove) {
    Node* root = MakeNode("root", {0, 5});
    Node* mid = MakeNode("mid", {1, 0}, root);
    Node* leaf = MakeNode("leaf", {1, 0}, mid);
    auto* box = AddBox(leaf, {0.5f, 0.5f});
    Step();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);  // its own static body

    auto* rootRb = AddBody(root);
    Step();
    EXPECT_EQ(box->attachedRigidbody(), rootRb);
    EXPECT_EQ(rootRb->GetAttachedColliders(), std::vector<Collider2D*>{box});
    EXPECT_LT(P(leaf).y, 5) << "the shape falls with the body above it";

    auto* midRb = AddBody(mid, RigidbodyType2D::Kinematic);
    Step();
    EXPECT_EQ(box->attachedRigidbody(), midRb);
    EXPECT_TRUE(rootRb->GetAttachedColliders().empty());
    EXPECT_EQ(midRb->GetAttachedColliders(), std::vector<Collider2D*>{box});

    // Moved under another body: it goes with the new one.
    Node* other = MakeNode("other", {-5, 0});
    auto* otherRb = AddBody(other, RigidbodyType2D::Static);
    leaf->SetParent(other);
    Step();
    EXPECT_EQ(otherRb->GetAttachedColliders(), std::vector<Collider2D*>{box});
    EXPECT_EQ(Physics2D::OverlapPoint(P(leaf)), box);

    // A collider added before the body on the same node still ends up on that body.
    Node* late = MakeNode("late", {8, 0});
    auto* lateBox = AddBox(late, {1, 1});
    auto* lateRb = AddBody(late);
    Step();
    EXPECT_EQ(lateRb->GetAttachedColliders(), std::vector<Collider2D*>{lateBox});
}

TEST_F(ColliderTest, EditsAndBadShapes) {
    Node* n = MakeNode("wall", {0, 0});
    auto* box = AddBox(n, {1, 1});
    Step();
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), nullptr);
    box->SetSize({2, 1});  // edited at run time: seen by the next query
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 0}), box);
    n->SetLocalScale({4, 1, 1});  // scaled as the screen walls are
    EXPECT_EQ(Physics2D::OverlapPoint({3.8f, 0}), box);

    Node* bow = MakeNode("bowtie", {10, 0});
    auto* bowtie = bow->AddComponent<PolygonCollider2D>();
    bowtie->SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 1}});
    Node* flat = MakeNode("flat", {20, 0});
    auto* line = flat->AddComponent<PolygonCollider2D>();
    line->SetPoints({{0, 0}, {1, 0}, {2, 0}});
    Node* empty = MakeNode("empty", {30, 0});
    auto* zero = AddBox(empty, {0, 1});
    Node* tiny = MakeNode("tiny", {40, 0}, nullptr, 0, {0.001f, 0.001f});
    auto* speck = AddBox(tiny, {1, 1});
    Step();
    EXPECT_EQ(bowtie->shapeCount(), 0);
    EXPECT_EQ(line->shapeCount(), 0);
    EXPECT_EQ(zero->shapeCount(), 0);
    EXPECT_EQ(speck->shapeCount(), 0);
    EXPECT_TRUE(Log::Contains("\"bowtie\": edges of the outline cross"));
    EXPECT_TRUE(Log::Contains("\"flat\": fewer than three distinct corners"));
    EXPECT_TRUE(Log::Contains("\"empty\": box size must be positive"));
    EXPECT_TRUE(Log::Contains("\"tiny\" is too small"));
    Log::Clear();
    Step(5);
    EXPECT_FALSE(Log::Contains("physics")) << "an unusable shape is reported once, not every step";

    bowtie->SetPoints({{0, 0}, {1, 0}, {1, 1}, {0, 1}});  // fixed at run time
    Step();
    EXPECT_EQ(bowtie->shapeCount(), 1);
}
