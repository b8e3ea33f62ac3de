/*
 * Checks the static Physics2D queries (overlaps, raycasts, linecasts and circle casts) for which
 * colliders they return, in what order and with what hit data. Queries answer for the active
 * scene, so a test that activates another scene must switch back to the fixture's one. No test
 * here runs a physics step: colliders must be found, moved out of the results or dropped as soon
 * as their nodes change.
 */
#include <cmath>
#include <limits>

#include "physics_fixture.hpp"

using namespace qv;
using namespace qv::physics_test;

namespace {
using QueryTest = PhysicsTest;

// Keeps the order of the results, so comparing the names checks order as well as membership.
std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
}
std::vector<std::string> Names(const std::vector<RaycastHit2D>& hs) {
    std::vector<std::string> out;
    for (auto& h : hs) out.push_back(h.collider->name());
    return out;
}
}  // namespace

TEST_F(QueryTest, OverlapCircleReturnsTheFirstCreatedMatchingCollider) {
    // Created in this order, at places that put them in a different order in Box2D's tree.
    struct Case {
        const char* name;
        Vec2 pos;
        int layer;
        bool trigger;
    };
    // Distances from the origin are about 2.1 for head, 1 for torso, 2.1 for hand and 12.7 for
    // far. Torso is nearest, so getting head first shows that creation order decides, not
    // distance.
    for (const Case& s : {Case{"head", {1.5f, 1.5f}, 3, true}, Case{"torso", {-1, 0}, 4, false},
                          Case{"hand", {0.5f, -2}, 4, true}, Case{"far", {9, 9}, 4, false}}) {
        Node* n = MakeNode(s.name, s.pos);
        n->layer = s.layer;
        n->AddComponent<CircleCollider2D>()->SetIsTrigger(s.trigger);
    }
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 4)), (std::vector<std::string>{"head", "torso", "hand"}));
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4)->name(), "head");
    // Layer 4 holds torso, hand and far; head on layer 3 is masked out, which leaves torso as the
    // first created.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4, 1 << 4)->name(), "torso");
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4, 1 << 7), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.4f), nullptr) << "all are further than 0.4 + their radius";

    // This flag is static and shared by all queries. With it off, head and hand drop out as
    // triggers; it goes back on because the checks below expect hand.
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 4)), (std::vector<std::string>{"torso"}));
    Physics2D::queriesHitTriggers = true;

    scene->DestroyImmediate(scene->Find("head"));
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4)->name(), "torso");
    scene->Find("torso")->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4)->name(), "hand");

    // The same set-up in another scene gives the same answer.
    Scene other;
    other.MakeActive();
    other.AddSystem<PhysicsWorld>();
    for (const char* name : {"b", "a"}) {
        Node* n = other.CreateNode(name);
        n->AddComponent<CircleCollider2D>();
    }
    // Both circles overlap the query, and "b" was created first, so neither name order nor the
    // fixture scene's colliders may decide.
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1)->name(), "b");
    scene->MakeActive();
}

TEST_F(QueryTest, RaycastFindsTheNearestHitWithItsPointAndNormal) {
    // The far box is created first, so creation order cannot pass for nearness. The near box spans
    // x 1.5 to 2.5, hence distance 1.5 and fraction 1.5 / 10 = 0.15.
    for (auto [name, x] : {std::pair{"far", 5.f}, std::pair{"near", 2.f}}) AddBox(MakeNode(name, {x, 0}), {1, 1});
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->name(), "near");
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-5f);
    EXPECT_NEAR(hit.fraction, 0.15f, 1e-5f);
    EXPECT_EQ(hit.node(), scene->Find("near"));

    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}, std::numeric_limits<float>::infinity()).collider->name(), "near");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.4f)) << "short of the box";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    // The direction is not unit length. The ray is at y = 1 over the box's left edge and meets its
    // top, y = 0.5, at x = 2.
    RaycastHit2D slanted = Physics2D::Raycast({0, 2.5f}, {1, -1});
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted.collider->name(), "near");
    EXPECT_NEAR(slanted.normal.y, 1, 1e-5f) << "comes down on its top";

    // A ray that starts inside a box hits it at once: fraction 0, with the start as the hit point.
    RaycastHit2D inside = Physics2D::Raycast({2, 0}, {1, 0}, 10);
    EXPECT_EQ(inside.collider->name(), "near");
    EXPECT_FLOAT_EQ(inside.fraction, 0);
    EXPECT_EQ(inside.point, Vec2(2, 0));
}

TEST_F(QueryTest, CastsListHitsAlongThePathInOrder) {
    // Two boxes at the same place (a tie broken by creation order), one further on, one off the line
    // that only a wide circle reaches, and one around the start.
    AddBox(MakeNode("second", {4, 0}), {1, 1});
    AddBox(MakeNode("tieA", {2, 0}), {1, 1});
    AddBox(MakeNode("tieB", {2, 0}), {1, 1});
    AddBox(MakeNode("beside", {6, 0.9f}), {1, 1});
    AddBox(MakeNode("start", {0, 0}), {0.5f, 0.5f}, true);

    // "beside" has its lower edge at y = 0.4, so the thin line misses it while a circle of radius
    // 0.5 reaches it.
    auto line = Physics2D::LinecastAll({0, 0}, {8, 0});
    EXPECT_EQ(Names(line), (std::vector<std::string>{"start", "tieA", "tieB", "second"}));
    EXPECT_FLOAT_EQ(line[0].fraction, 0);
    for (size_t i = 1; i < line.size(); ++i) EXPECT_LE(line[i - 1].fraction, line[i].fraction);

    auto wide = Physics2D::CircleCastAll({0, 0}, {8, 0}, 0.5f);
    EXPECT_EQ(Names(wide), (std::vector<std::string>{"start", "tieA", "tieB", "second", "beside"}));
    EXPECT_NEAR(wide[1].fraction, 1.0f / 8, 1e-5f);  // the circle's edge meets the box at x = 1
    EXPECT_NEAR(wide[1].centroid.x, 1, 1e-5f);
    EXPECT_NEAR(wide[1].point.x, 1.5f, 1e-5f);
    // "beside" is met on its corner, at x = 5.5 - sqrt(0.5^2 - 0.4^2).
    EXPECT_NEAR(wide[4].centroid.x, 5.5f - 0.3f, 1e-4f);

    EXPECT_EQ(Physics2D::CircleCast({0, 0}, {8, 0}, 0.5f, ~(1 << 0)).collider, nullptr);
    // Passes through the gap between the tied boxes, which end at x = 2.5, and "second", which
    // begins at 3.5.
    EXPECT_EQ(Physics2D::Linecast({3, 5}, {3, -5}).collider, nullptr);
}

TEST_F(QueryTest, BadQueriesFindNothingAndSaySo) {
    AddBox(MakeNode("box", {0, 0}), {1, 1});
    EXPECT_EQ(Physics2D::OverlapCircle({NAN, 0}, 1), nullptr);
    EXPECT_TRUE(Log::Contains("non-finite"));
    EXPECT_TRUE(Physics2D::LinecastAll({0, 0}, {INFINITY, 0}).empty());
    // A negative radius is logged but still gets an answer. The point lies inside the box, whose
    // edge is at x = 0.5, so the hit needs no radius.
    EXPECT_EQ(Physics2D::OverlapCircle({0.4f, 0}, -3)->name(), "box");
    EXPECT_TRUE(Log::Contains("negative radius"));
    EXPECT_FALSE(Physics2D::Raycast({5, 0}, {NAN, 1}));

    // No world in the active scene: empty answers, no crash.
    Scene bare;
    bare.MakeActive();
    // The fixture's box covers this point, so a hit would mean that the query looked outside the
    // active scene.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(Physics2D::CircleCastAll({0, 0}, {1, 0}, 1).empty());
    scene->MakeActive();
}
