// World transforms are cached until a setter marks them stale: every kind of edit, at any level,
// must still show at once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"

namespace qv {
namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct TransformTest : ::testing::Test {
    Scene scene;
    Node* root = scene.CreateNode("root");
    Node* mid = root->CreateChild("mid");
    Node* leaf = mid->CreateChild("leaf");
    void SetUp() override {
        root->SetLocalPosition({10, 0, 1});
        mid->SetLocalPosition({2, 0, 0.5f});
        leaf->SetLocalPosition({1, 0, 0.25f});
        ExpectNear(leaf->GetPosition(), {13, 0, 1.75f});  // cached from here on
    }
};

TEST_F(TransformTest, EveryEditAtEveryLevelShowsAtOnce) {
    // The edits build on each other; each is checked against a product of the local matrices.
    struct Case {
        const char* what;
        void (*edit)(Node* root, Node* mid, Node* leaf);
        float leafZ;
    } cases[] = {
        {"parent moved", [](Node*, Node* m, Node*) { m->SetLocalPositionY(3); }, 1.75f},
        {"root turned a quarter", [](Node* r, Node*, Node*) { r->SetLocalRotation(90); }, 1.75f},
        {"root mirrored", [](Node* r, Node*, Node*) { r->SetLocalScaleX(-1); }, 1.75f},
        {"root stretched in y", [](Node* r, Node*, Node*) { r->SetLocalScaleY(2); }, 1.75f},
        {"depth of the middle", [](Node*, Node* m, Node*) { m->SetLocalPositionZ(2); }, 3.25f},
        {"leaf itself", [](Node*, Node*, Node* l) { l->SetLocalPositionX(2); }, 3.25f},
    };
    for (const Case& c : cases) {
        c.edit(root, mid, leaf);
        Mat2D walk = root->LocalMatrix() * mid->LocalMatrix() * leaf->LocalMatrix();
        Vec3 got = leaf->GetPosition();
        EXPECT_NEAR(got.x, walk.tx, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, walk.ty, 1e-4f) << c.what;
        EXPECT_NEAR(got.z, c.leafZ, 1e-4f) << c.what;
    }
}

TEST_F(TransformTest, ALocalMatrixAskedForFirstDoesNotHideARotation) {
    mid->SetLocalRotation(90);
    (void)mid->LocalMatrix();  // the UI asks for local matrices on its own
    ExpectNear(leaf->GetPosition(), {12, 1, 1.75f});
    EXPECT_NEAR(mid->GetRotation(), 90, 1e-4f);
}

TEST_F(TransformTest, AnEditAboveANodeReadSinceReachesTheNodesBelowIt) {
    root->SetLocalPositionX(0);
    (void)mid->WorldMatrix();  // mid is up to date again, leaf is not
    root->SetLocalPositionX(5);
    ExpectNear(leaf->GetPosition(), {8, 0, 1.75f});
    mid->SetLocalPositionX(4);
    ExpectNear(leaf->GetPosition(), {10, 0, 1.75f});
}

TEST_F(TransformTest, TheWorldVersionMovesOnlyWhenThePoseChanges) {
    uint64_t v = leaf->worldVersion();
    root->SetLocalPosition(root->localPosition());
    mid->SetLocalRotation(mid->localRotation());
    EXPECT_EQ(leaf->worldVersion(), v);
    root->SetLocalScaleY(2);
    EXPECT_NE(leaf->worldVersion(), v);
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndFollowsTheNewParent) {
    Node* other = scene.CreateNode("other");
    other->SetLocalPosition({-5, 0, 0});
    leaf->SetParent(other);
    ExpectNear(leaf->GetPosition(), {13, 0, 1.75f});
    other->SetLocalPositionX(-4);
    ExpectNear(leaf->GetPosition(), {14, 0, 1.75f});
}

}  // namespace
}  // namespace qv
