// World transforms are cached against the public local fields they were made from: every kind of
// edit, at any level, must still show at once.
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
        root->localPosition = {10, 0, 1};
        mid->localPosition = {2, 0, 0.5f};
        leaf->localPosition = {1, 0, 0.25f};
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
        {"parent moved", [](Node*, Node* m, Node*) { m->localPosition.y = 3; }, 1.75f},
        {"root turned a quarter", [](Node* r, Node*, Node*) { r->localRotation = 90; }, 1.75f},
        {"root mirrored", [](Node* r, Node*, Node*) { r->localScale.x = -1; }, 1.75f},
        {"root stretched in y", [](Node* r, Node*, Node*) { r->localScale.y = 2; }, 1.75f},
        {"depth of the middle", [](Node*, Node* m, Node*) { m->localPosition.z = 2; }, 3.25f},
        {"leaf itself", [](Node*, Node*, Node* l) { l->localPosition.x = 2; }, 3.25f},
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
    mid->localRotation = 90;
    (void)mid->LocalMatrix();  // the UI asks for local matrices on its own
    ExpectNear(leaf->GetPosition(), {12, 1, 1.75f});
    EXPECT_NEAR(mid->GetRotation(), 90, 1e-4f);
}

TEST_F(TransformTest, AReadScopeReusesMatricesAndLaterEditsShowAfterIt) {
    {
        Node::TransformReadScope readOnly;
        ExpectNear(leaf->GetPosition(), {13, 0, 1.75f});
        ExpectNear(leaf->GetPosition(), {13, 0, 1.75f});
    }
    root->localPosition.x = 0;
    ExpectNear(leaf->GetPosition(), {3, 0, 1.75f});
    {
        Node::TransformReadScope readOnly;
        ExpectNear(leaf->GetPosition(), {3, 0, 1.75f});
    }
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseAndFollowsTheNewParent) {
    Node* other = scene.CreateNode("other");
    other->localPosition = {-5, 0, 0};
    leaf->SetParent(other);
    ExpectNear(leaf->GetPosition(), {13, 0, 1.75f});
    other->localPosition.x = -4;
    ExpectNear(leaf->GetPosition(), {14, 0, 1.75f});
}

}  // namespace
}  // namespace qv
