// The camera kick and its spring, the screen walls, the moving obstacle and the drifting clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "combat/barrier_controller.hpp"
#include "combat/cloud_controller.hpp"
#include "combat/create_edge.hpp"
#include "combat/shake_camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"

using qv::Vec2;
using qv::Vec3;

namespace {

// Runs the camera kick, the screen walls, the moving obstacle and the clouds inside a live scene
// with a physics world and one orthographic camera. A shared fixture builds that scene, and a
// smaller fixture for each component adds the node under test. The tests set fields or call the
// component, advance whole frames through Step, then compare node positions with values worked out
// by hand. Screen size, clock and log are global state, so the fixture sets them before the scene
// exists and puts the size and echo back after the scene is gone.
constexpr float kFrame = 1.f / 60.f;

// Expected positions come from this view: the half height is 10, so at 1280x720 the half width is
// 10 * 16 / 9, about 17.78.
class ArenaExtrasTest : public ::testing::Test {
  protected:
    // The globals are set before the scene is made, so nothing a previous test left in the clock,
    // the log or the screen size reaches the new nodes.
    void SetUp() override {
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        scene->AddSystem<qv::PhysicsWorld>();
        camNode = scene->CreateNode("Main Camera");
        camNode->tag = "MainCamera";
        camNode->SetLocalPosition({0.f, 0.f, -10.f});
        camera = camNode->AddComponent<qv::Camera>();
        camera->orthographicSize = 10.f;
    }
    // The scene goes first, while the screen still has the size the test gave it. The size must be
    // put back because the wall tests change it.
    void TearDown() override {
        scene.reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        qv::Log::SetEcho(true);
    }
    // Each call to Frame is one rendered frame. At the default of 1/60 s, 60 steps make one
    // second.
    void Step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) scene->Frame(dt);
    }
    Vec2 CamXY() const { return camNode->GetPosition().xy(); }

    // The scene owns the nodes. The two raw pointers below point into it and are dangling once
    // TearDown has reset it.
    std::unique_ptr<qv::Scene> scene;
    qv::Node* camNode = nullptr;
    qv::Camera* camera = nullptr;
};

// ---- camera kick ----

class ShakeCameraTest : public ArenaExtrasTest {
  protected:
    // The base SetUp has to run first, because it creates the camera node that carries the
    // component.
    void SetUp() override {
        ArenaExtrasTest::SetUp();
        shake = camNode->AddComponent<ShakeCamera>();
        // The component moves the same node that CamXY reads, so the kick shows up directly as a
        // camera offset.
        shake->cam = camNode;
    }
    ShakeCamera* shake = nullptr;
};

TEST_F(ShakeCameraTest, AHeadShotJoltsTheViewAgainstTheArrowForOneFrameThenSettlesAtTheOrigin) {
    EXPECT_EQ(ShakeCamera::instance, shake);
    // A spring so slow that the kick itself can be measured in the first frames.
    shake->smoothTimeX = shake->smoothTimeY = 1000.f;
    Step(1);
    shake->Shake(0.2f, 0.1f, 30.f);
    Step(1);
    // The kick has the length of the first argument and points against the arrow's angle: 0.2 at
    // 30 degrees gives about (-0.173, -0.1).
    const Vec2 kick{-0.2f * std::cos(30.f * qv::kDeg2Rad), -0.2f * std::sin(30.f * qv::kDeg2Rad)};
    EXPECT_NEAR(CamXY().x, kick.x, 2e-3f);
    EXPECT_NEAR(CamXY().y, kick.y, 2e-3f);
    // A second kick would add another -0.173 in x, far outside the tolerance. The tolerance is
    // twice the one above because even the slow spring has pulled back a little by now.
    Step(3);
    EXPECT_NEAR(CamXY().x, kick.x, 4e-3f) << "a duration of 0.1 is one kick frame";

    // With the smoothing time at 0.12 s, the 60 frames below cover more than eight of them, enough
    // to bring the offset under 1e-4.
    shake->smoothTimeX = shake->smoothTimeY = 0.12f;
    Step(60);
    EXPECT_NEAR(CamXY().x, 0.f, 1e-4f);
    EXPECT_NEAR(CamXY().y, 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(camNode->GetPosition().z, -10.f) << "depth never moves";
}

TEST_F(ShakeCameraTest, TwoHeadShotsInQuickSuccessionKickTwiceAndStillSettleAtTheOrigin) {
    Step(1);
    shake->Shake(0.2f, 0.1f, 0.f);  // arrow flying right: the view jolts left
    Step(1);
    const float afterFirst = CamXY().x;
    // The bound is -0.15 and not -0.2 because the spring at its normal setting may already have
    // taken back part of the kick.
    EXPECT_LT(afterFirst, -0.15f);
    shake->Shake(0.2f, 0.1f, 0.f);
    Step(1);
    EXPECT_LT(CamXY().x, afterFirst - 0.1f) << "the second kick adds to the first";
    // At 200 degrees the kick is about (+0.188, +0.068), so the spring has to settle from a push
    // against its current offset as well.
    shake->Shake(0.2f, 0.1f, 200.f);  // and one from the other side, downwards
    Step(120);
    EXPECT_NEAR(CamXY().x, 0.f, 1e-4f);
    EXPECT_NEAR(CamXY().y, 0.f, 1e-4f);
}

// The number of kicks is the duration rounded up, and zero or less gives none: 1.5 kicks twice,
// 2.5 three times, 0.1 once.
TEST_F(ShakeCameraTest, KickFramesFollowTheDurationCountedInFrames) {
    shake->smoothTimeX = shake->smoothTimeY = 1000.f;
    struct Case {
        float duration;
        int kicks;
    } cases[] = {{0.1f, 1}, {1.f, 1}, {1.5f, 2}, {2.5f, 3}, {0.f, 0}, {-1.f, 0}};
    Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // The cases share one camera. Without putting back both the position and the spring's
        // velocity, the offset of one case would be counted in the next.
        camNode->SetLocalPosition({0.f, 0.f, -10.f});
        shake->velocity = {};
        // With a strength of 1 at 90 degrees, the drop in y reads directly as the number of kicks,
        // so a duration of 2.5 ends near -3.
        shake->Shake(1.f, c.duration, 90.f);  // straight up: the view drops 1 per kick
        // Six frames are twice the longest expected run, so a kick too many would show. The
        // spring's pull over that time stays within the 0.02 tolerance.
        Step(6);
        EXPECT_NEAR(CamXY().y, -static_cast<float>(c.kicks), 0.02f);
    }
}

// A duration of 3 would give three kicks of 0.5. Switching off and on before the next frame must
// put the timer back to -1, so that none of them lands.
TEST_F(ShakeCameraTest, SwitchingTheComponentOnCancelsAPendingKick) {
    Step(1);
    shake->Shake(0.5f, 3.f, 0.f);
    shake->SetEnabled(false);
    shake->SetEnabled(true);
    EXPECT_FLOAT_EQ(shake->shakeTimer, -1.f);
    Step(1);
    EXPECT_NEAR(CamXY().x, 0.f, 1e-6f);
}

// Needs no scene: SmoothDamp is called directly, and the velocity passed to it is updated in place
// and carried from one call to the next.
TEST(ShakeCameraSpring, ApproachesWithoutOvershootFromAnyStart) {
    struct Case {
        float from, velocity;
    } cases[] = {{1.f, 0.f}, {-0.4f, 0.f}, {0.3f, -50.f}, {-2.f, 30.f}, {0.f, 5.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        float x = c.from, v = c.velocity;
        // The sign of the start marks the side the value must stay on. A start of 0 has no side,
        // so the crossing check below leaves that case out.
        float side = c.from != 0.f ? std::copysign(1.f, c.from) : std::copysign(1.f, c.velocity);
        bool crossedBack = false;
        // 100 steps of 0.02 s make 2 s, over sixteen smoothing times, so even the start at -2 with
        // a velocity of 30 has to come to rest.
        for (int i = 0; i < 100; ++i) {
            x = ShakeCamera::SmoothDamp(x, 0.f, v, 0.12f, 0.02f);
            // The product turns negative once the value is on the other side of rest: from -0.4, a
            // value of 0.01 gives -0.01. The small margin lets rounding pass.
            if (c.from != 0.f && x * side < -1e-6f) crossedBack = true;
        }
        EXPECT_FALSE(crossedBack) << "the spring never swings past its rest";
        EXPECT_NEAR(x, 0.f, 1e-4f);
    }
    float v = 0.f;
    EXPECT_FLOAT_EQ(ShakeCamera::SmoothDamp(0.7f, 0.f, v, 0.12f, 0.f), 0.7f) << "no time, no motion";
}

// ---- screen walls ----

class CreateEdgeTest : public ArenaExtrasTest {
  protected:
    // The node is switched off before the component is added, so that depth and z are already set
    // when it wakes and builds. Set later, they would miss that first build.
    CreateEdge* Build(float colDepth = 4.f, float z = 0.f) {
        qv::Node* n = scene->CreateNode("Edges");
        n->SetActive(false);
        auto* e = n->AddComponent<CreateEdge>();
        e->colDepth = colDepth;
        e->zPosition = z;
        n->SetActive(true);  // walls are built when it wakes
        return e;
    }
};

TEST_F(CreateEdgeTest, WallsStandJustOutsideTheLeftRightAndBottomEdgesOnWideScreens) {
    struct Case {
        int w, h;
        const char* shape;
    } cases[] = {{1280, 720, "16:9"}, {1680, 720, "21:9"}, {2560, 1080, "64:27"}, {3840, 1080, "32:9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // The size must be in place before Build, because the walls are measured from it as the
        // component wakes.
        qv::Screen::width = c.w;
        qv::Screen::height = c.h;
        CreateEdge* e = Build(4.f, 1.5f);
        // Half the view's width is the half height of 10 times the aspect ratio: 17.78 at 1280x720
        // and 35.56 at 3840x1080.
        const float hw = 10.f * static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_NEAR(e->screenSize.x, hw, 1e-3f);
        EXPECT_NEAR(e->screenSize.y, 10.f, 1e-4f);
        qv::Node* r = e->rightCollider.get();
        qv::Node* l = e->leftCollider.get();
        qv::Node* b = e->bottomCollider.get();
        ASSERT_TRUE(r && l && b);
        EXPECT_FALSE(e->topCollider) << "the top stays open";
        // A wall's centre lies half its depth outside the edge. With depth 4 at 16:9 that is 17.78
        // + 2 = 19.78.
        EXPECT_NEAR(r->GetPosition().x, hw + 2.f, 1e-3f);
        EXPECT_NEAR(l->GetPosition().x, -hw - 2.f, 1e-3f);
        EXPECT_NEAR(r->GetPosition().y, 0.f, 1e-4f);
        EXPECT_NEAR(b->GetPosition().y, -12.f, 1e-4f);
        EXPECT_NEAR(b->GetPosition().x, 0.f, 1e-4f);
        EXPECT_FLOAT_EQ(r->GetPosition().z, 1.5f);
        // The scale is the wall's size: 4 deep, and 20 high to span the full view of twice the
        // half height. The bottom wall spans the full width instead.
        EXPECT_EQ(r->localScale(), Vec3(4.f, 20.f, 4.f));
        EXPECT_EQ(l->localScale(), Vec3(4.f, 20.f, 4.f));
        EXPECT_NEAR(b->localScale().x, 2.f * hw, 1e-3f);
        EXPECT_FLOAT_EQ(b->localScale().y, 4.f);
        // The walls are children of the component's node, so destroying that node at the end of
        // the case takes them along.
        for (qv::Node* wall : {r, l, b}) {
            EXPECT_EQ(wall->layer, CreateEdge::kWallLayer);
            EXPECT_EQ(wall->parent(), e->node());
            EXPECT_NE(wall->GetComponent<qv::BoxCollider2D>(), nullptr);
        }
        // Inner faces on the screen edges exactly.
        auto* rc = r->GetComponent<qv::BoxCollider2D>();
        auto* bc = b->GetComponent<qv::BoxCollider2D>();
        // The centre at hw + 2 less half the depth of 4 puts the inner face at hw. A gap here
        // would let bodies leave the view, and an overlap would stop them short of the edge.
        EXPECT_NEAR(rc->bounds().min().x, hw, 1e-3f);
        EXPECT_NEAR(bc->bounds().max().y, -10.f, 1e-3f);
        // Removed at once, so the walls of this screen size are not standing when the next size is
        // built.
        scene->DestroyImmediate(e->node());
    }
}

// With the camera at (3, -1) and depth 2, the right wall is at 3 + 17.78 + 1 = 21.78, the left at
// -15.78 and the bottom at -12. The side walls are centred on the camera's height.
TEST_F(CreateEdgeTest, WallsAreMeasuredFromWhereTheCameraStands) {
    camNode->SetLocalPosition({3.f, -1.f, -10.f});
    CreateEdge* e = Build(2.f);
    const float hw = 10.f * 16.f / 9.f;
    EXPECT_EQ(e->cameraPos, Vec3(3.f, -1.f, -10.f));
    EXPECT_NEAR(e->rightCollider->GetPosition().x, 3.f + hw + 1.f, 1e-3f);
    EXPECT_NEAR(e->leftCollider->GetPosition().x, 3.f - hw - 1.f, 1e-3f);
    EXPECT_NEAR(e->bottomCollider->GetPosition().y, -1.f - 10.f - 1.f, 1e-3f);
    EXPECT_NEAR(e->rightCollider->GetPosition().y, -1.f, 1e-3f);
}

TEST_F(CreateEdgeTest, AResizedWindowGetsItsWallsMovedToTheNewEdges) {
    CreateEdge* e = Build();
    // One frame at the old size comes first, so the change below happens to walls already
    // standing. The test calls no rebuild: the next frame has to notice the new width by itself.
    Step(1);
    qv::Screen::width = 1680;
    Step(1);
    // The half width grows to about 23.33, which moves the right wall's centre to 25.33.
    const float hw = 10.f * 1680.f / 720.f;
    EXPECT_NEAR(e->rightCollider->GetPosition().x, hw + 2.f, 1e-3f);
    EXPECT_NEAR(e->bottomCollider->localScale().x, 2.f * hw, 1e-3f);
}

TEST_F(CreateEdgeTest, ABodyThrownAtTheEdgesStaysOnScreen) {
    Build();
    const float hw = 10.f * 16.f / 9.f;
    // The bodies start 1.5 or 2 units inside an edge and head for it at 30 units per second, half
    // a unit per frame. Unstopped, they would be far off screen after the two seconds below.
    struct Case {
        Vec2 start, velocity;
    } cases[] = {{{hw - 1.5f, 0.f}, {30.f, 4.f}}, {{-hw + 1.5f, 2.f}, {-30.f, 0.f}}, {{0.f, -8.f}, {0.f, -30.f}}};
    for (const Case& c : cases) {
        qv::Node* n = scene->CreateNode("Part");
        n->SetLocalPosition({c.start.x, c.start.y, 0.f});
        n->AddComponent<qv::BoxCollider2D>()->SetSize({0.4f, 0.4f});
        auto* rb = n->AddComponent<qv::Rigidbody2D>();
        rb->SetVelocity(c.velocity);
        Step(120);
        const Vec2 p = n->GetPosition().xy();
        EXPECT_LT(std::fabs(p.x), hw) << "x " << p.x;
        EXPECT_GT(p.y, -10.f) << "y " << p.y;
        // Taken out before the next case, so that the bodies cannot collide with each other.
        scene->DestroyImmediate(n);
    }
}

// ---- the moving obstacle ----

class BarrierTest : public ArenaExtrasTest {
  protected:
    // Passing false leaves the node switched off, for the test that places the obstacle before it
    // has ever woken. The starting height of 0.5 is the authored place that OnStart must return it
    // to.
    BarrierController* Build(bool shown = true) {
        qv::Node* n = scene->CreateNode("Barrier");
        n->SetLocalPosition({0.f, 0.5f, 0.f});
        n->SetActive(false);
        auto* b = n->AddComponent<BarrierController>();
        b->minAndMaxY = {-4.f, 5.f};
        b->speedMove = 2.f;
        b->speedRotate = 120.f;
        if (shown) n->SetActive(true);
        return b;
    }
};

TEST_F(BarrierTest, RidesBetweenItsHeightsAndSpinsFromItsTenthTurnAtTheBottom) {
    BarrierController* b = Build();
    // One trip down and up between -4 and 5 is 18 units, so at speed 30 it takes 0.6 s and each
    // frame moves about 0.5.
    b->speedMove = 30.f;  // a turn every 0.6 s keeps the test short
    float lowest = 1e9f, highest = -1e9f;
    int lastCount = 0;
    // The cap of 3600 frames, one minute, ends the loop if the count stops rising. The check of
    // countMove after the loop then fails instead of the test hanging.
    for (int i = 0; i < 60 * 60 && b->countMove < 12; ++i) {
        Step(1);
        const float y = b->node()->GetPosition().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        ASSERT_LE(b->countMove - lastCount, 1) << "one turn at a time";
        lastCount = b->countMove;
        // Flag and angle are checked in each frame, so a spin that starts a turn early or late is
        // caught at the turn where it happens.
        if (b->countMove < BarrierController::kTurnsBeforeSpin) {
            ASSERT_FALSE(b->isRotate) << "turn " << b->countMove;
            ASSERT_FLOAT_EQ(b->node()->GetRotation(), 0.f);
        } else {
            ASSERT_TRUE(b->isRotate) << "turn " << b->countMove;
        }
        EXPECT_FLOAT_EQ(b->node()->GetPosition().x, 0.f);
    }
    EXPECT_EQ(b->countMove, 12);
    // The direction changes only after an end has been passed. A frame's step of about 0.5 can
    // therefore carry the obstacle to about -4.5, and the bound of 0.6 leaves some room.
    EXPECT_GT(lowest, -4.f - 0.6f);  // overshoots the end by at most one frame's step
    EXPECT_LE(lowest, -4.f);
    EXPECT_GE(highest, 5.f);
    EXPECT_LT(highest, 5.f + 0.6f);

    // Compares one frame's difference, since the angle already holds the frames spun since the
    // spin began. At 120 degrees per second a frame adds about 2 degrees.
    const float before = b->node()->GetRotation();
    Step(1);
    EXPECT_NEAR(b->node()->GetRotation() - before, qv::Time::smoothDeltaTime * 120.f, 1e-3f);
}

TEST_F(BarrierTest, KeepsSpinningUntilALevelPlacesItAgain) {
    BarrierController* b = Build();
    b->speedMove = 60.f;
    // Runs on to 14 turns, well past the one that starts the spin, so the flag is seen to hold and
    // not just to flash.
    for (int i = 0; i < 60 * 60 && b->countMove < 14; ++i) Step(1);
    ASSERT_TRUE(b->isRotate);
    b->node()->SetLocalScale({1.f, 1.f, 1.f});
    // OnStart has to reset the flag, the count, the position and the angle together. A count left
    // at 14 would set the obstacle spinning again at its next turn.
    b->OnStart();
    EXPECT_FALSE(b->isRotate);
    EXPECT_EQ(b->countMove, 0);
    EXPECT_EQ(b->node()->GetPosition(), Vec3(0.f, 0.5f, 0.f));
    EXPECT_FLOAT_EQ(b->node()->GetRotation(), 0.f);
    // Half a second at speed 60 covers 30 units, less than two trips of 18, so a count starting
    // from 0 stays far below the spin threshold.
    Step(30);
    EXPECT_FLOAT_EQ(b->node()->GetRotation(), 0.f) << "a fresh count";
}

TEST_F(BarrierTest, TurnsAreCountedOnceEvenWhenFramesDoNotMoveIt) {
    BarrierController* b = Build();
    // Half a unit below the lower end of -4, so that each of the calls below finds the obstacle
    // out of range.
    b->node()->SetPosition({0.f, -4.5f, 0.f});
    // With no time passing, the obstacle stays out of range for 20 calls. A count that only looked
    // at the height would reach 20 and start the spin.
    for (int i = 0; i < 20; ++i) b->Move(0.f);  // a paused game at the bottom
    EXPECT_EQ(b->countMove, 1);
    EXPECT_FALSE(b->isRotate);
    // At speed 2 this rises by 0.2 to -4.3, still below the end. A turn already made must not be
    // counted again on the way back.
    b->Move(0.1f);
    EXPECT_EQ(b->countMove, 1);
    EXPECT_EQ(b->dirMove, Vec3(0.f, 1.f, 0.f));
}

TEST_F(BarrierTest, PlacedBeforeItWasEverShownItKeepsItsAuthoredStart) {
    BarrierController* b = Build(false);
    // Called while the node is still off. The start must be taken from the authored position here,
    // or the obstacle would be placed at a default one.
    b->OnStart();  // the match manager places it, then shows it
    b->node()->SetActive(true);
    EXPECT_EQ(b->startPos, Vec2(0.f, 0.5f));
    EXPECT_EQ(b->dirMove, Vec3(0.f, -1.f, 0.f)) << "starts downwards";
    Step(30);
    EXPECT_LT(b->node()->GetPosition().y, 0.5f);
    b->OnStart();
    EXPECT_EQ(b->node()->GetPosition(), Vec3(0.f, 0.5f, 0.f));
}

TEST_F(BarrierTest, ArrowsLeftStuckInItFromAnEarlierLevelAreClearedWhenItIsPlacedAgain) {
    BarrierController* b = Build();
    qv::Ref<qv::Node> stuck = b->node()->CreateChild("Arrow");
    b->OnStart();
    // The frame gives the destroy time to take effect. The Ref then tests false, which is how the
    // test sees that the node is gone.
    Step(1);
    EXPECT_FALSE(stuck) << "no object pool here: the leftover is destroyed";
}

// ---- clouds ----

class CloudTest : public ArenaExtrasTest {
  protected:
    // The position is local to the layer. It equals the world position as long as the layer stands
    // at the origin, as the one made by Layer does.
    qv::Node* AddCloud(CloudController& c, Vec3 at, float speed) {
        qv::Node* n = c.node()->CreateChild("Cloud");
        n->SetLocalPosition(at);
        c.clouds.push_back(Cloud{n, speed});
        return n;
    }
    CloudController* Layer() { return scene->CreateNode("Clouds")->AddComponent<CloudController>(); }
    // Adding the margin of 5 puts the wrap at about 22.78 units to the left of the camera.
    const float hw = 10.f * 16.f / 9.f;  // right edge of a 16:9 view
};

TEST_F(CloudTest, CloudsDriftLeftBySmoothedFrameTimeTimesTheirSpeed) {
    CloudController* layer = Layer();
    qv::Node* slow = AddCloud(*layer, {0.f, 6.f, 4.f}, 0.5f);
    qv::Node* fast = AddCloud(*layer, {2.f, 5.f, 4.f}, 2.f);
    float expectSlow = 0.f, expectFast = 2.f;
    for (int i = 0; i < 90; ++i) {
        Step(1);
        // Summed up from the smoothed time each frame really used, read after that frame. Neither
        // cloud comes near the wrap: the fast one goes from 2 to about -1 in 1.5 s.
        expectSlow -= qv::Time::smoothDeltaTime * 0.5f;
        expectFast -= qv::Time::smoothDeltaTime * 2.f;
    }
    EXPECT_NEAR(slow->GetPosition().x, expectSlow, 1e-4f);
    EXPECT_NEAR(fast->GetPosition().x, expectFast, 1e-4f);
    EXPECT_FLOAT_EQ(fast->GetPosition().y, 5.f);
}

TEST_F(CloudTest, ACloudPastTheLeftEdgeByTheWidthPlusFiveReappearsMirroredOnTheRight) {
    CloudController* layer = Layer();
    // Starts 0.001 short of the margin, so the first frame's drift of about 0.017 carries it over.
    // The other cloud has speed 0 and stays 0.1 inside.
    qv::Node* over = AddCloud(*layer, {-(hw + 5.f) + 0.001f, 7.f, 3.f}, 1.f);
    qv::Node* short_ = AddCloud(*layer, {-(hw + 4.9f), 6.f, 3.f}, 0.f);
    Step(1);
    const float moved = qv::Time::smoothDeltaTime;
    // The wrap flips the sign of x after the move, so the distance drifted in that frame is added
    // on the right.
    EXPECT_NEAR(over->GetPosition().x, hw + 5.f - 0.001f + moved, 1e-3f);
    EXPECT_FLOAT_EQ(over->GetPosition().y, 7.f);
    EXPECT_FLOAT_EQ(over->GetPosition().z, 3.f);
    EXPECT_NEAR(short_->GetPosition().x, -(hw + 4.9f), 1e-4f) << "not yet past the margin";
    // It then drifts in again from the right.
    Step(30);
    // Half a second at speed 1 brings it in by about 0.5, from 22.79 to 22.29, so it has not been
    // flipped back to the left.
    EXPECT_LT(over->GetPosition().x, hw + 5.f);
    EXPECT_GT(over->GetPosition().x, 0.f);
}

TEST_F(CloudTest, TheWrapIsMeasuredFromTheCamera) {
    camNode->SetLocalPosition({4.f, 0.f, -10.f});
    CloudController* layer = Layer();
    // Within the margin as seen from the origin, beyond it from the camera at x 4.
    qv::Node* far = AddCloud(*layer, {-(hw + 2.f), 6.f, 0.f}, 0.f);
    // From a camera at x 4 the limit is 4 - 22.78 = -18.78. The far cloud at -19.78 is past it and
    // the near one at -18.28 is not. The flip itself is about the world's origin, hence hw + 2.
    qv::Node* near = AddCloud(*layer, {-(hw + 0.5f), 6.f, 0.f}, 0.f);
    Step(1);
    EXPECT_NEAR(far->GetPosition().x, hw + 2.f, 1e-4f);
    EXPECT_NEAR(near->GetPosition().x, -(hw + 0.5f), 1e-4f);
}

TEST_F(CloudTest, ALayerAnywhereMovesItsCloudsExactlyAsTheirWorldPositionsWouldBeWrittenBack) {
    // The layer under a moved, turned and scaled parent, and a cloud hung elsewhere: each frame
    // must leave every cloud where reading its world position, moving it and writing it back
    // would, to the bit (the wrap included).
    qv::Node* holder = scene->CreateNode("Holder");
    holder->SetLocalPosition({1.5f, -0.75f, 2.1f});
    holder->SetLocalRotation(7.f);
    holder->SetLocalScale({1.3f, 0.8f, 1.f});
    CloudController* layer = holder->CreateChild("Clouds")->AddComponent<CloudController>();
    layer->node()->SetLocalPosition({0.3f, 0.1f, 3.3f});
    qv::Node* elsewhere = scene->CreateNode("Elsewhere");
    elsewhere->SetLocalPosition({-2.f, 1.f, 1.f});
    // The third cloud provides the wrap. Under the holder's 1.3 scale its world x is about -26.6,
    // already past the margin, so it goes round in the first frame.
    std::vector<qv::Node*> clouds{AddCloud(*layer, {0.1f, 6.f, 0.7f}, 0.5f), AddCloud(*layer, {-3.f, 5.f, 0.1f}, 2.f),
                                  AddCloud(*layer, {-(hw + 4.f), 4.f, 0.f}, 3.f)};
    qv::Node* odd = elsewhere->CreateChild("Cloud");
    odd->SetLocalPosition({4.f, 3.f, 0.f});
    layer->clouds.push_back(Cloud{odd, 1.f});
    // The order here must match the layer's own list, because the loop below uses one index for
    // the cloud, its twin and its speed.
    clouds.push_back(odd);
    // A twin of each cloud, moved by hand the long way.
    std::vector<qv::Node*> twins;
    // A twin shares its cloud's parent and starts at the same local position, so both go through
    // the same conversions between world and local space.
    for (qv::Node* c : clouds) {
        qv::Node* t = c->parent()->CreateChild("Twin");
        t->SetLocalPosition(c->localPosition());
        twins.push_back(t);
    }
    const float width = camera->HalfExtents().x;  // no game state here: the camera's half width
    bool wrapped = false;
    for (int frame = 0; frame < 120; ++frame) {
        Step(1);
        for (size_t i = 0; i < twins.size(); ++i) {
            qv::Vec3 p = twins[i]->GetPosition();
            p.x -= qv::Time::smoothDeltaTime * layer->clouds[i].speed;
            // The comma joins both assignments under the one condition: x is flipped and the wrap
            // is noted for the check at the end.
            if (camNode->GetPosition().x - p.x > width + CloudController::kWrapMargin) p.x = -p.x, wrapped = true;
            twins[i]->SetPosition(p);
            // Local positions are compared with exact equality, because they are what is stored. A
            // tolerance would hide a rounding drift that builds up over the 120 frames.
            const qv::Vec3 a = clouds[i]->localPosition(), b = twins[i]->localPosition();
            ASSERT_EQ(a.x, b.x) << "cloud " << i << ", frame " << frame;
            ASSERT_EQ(a.y, b.y) << "cloud " << i << ", frame " << frame;
            ASSERT_EQ(a.z, b.z) << "cloud " << i << ", frame " << frame;
        }
    }
    EXPECT_TRUE(wrapped) << "one cloud went round";
}

// The destroyed cloud's entry stays first in the layer's list, so the update has to pass over it
// and still move the one behind it.
TEST_F(CloudTest, AGoneCloudIsSkipped) {
    CloudController* layer = Layer();
    qv::Node* gone = AddCloud(*layer, {0.f, 6.f, 0.f}, 1.f);
    qv::Node* kept = AddCloud(*layer, {1.f, 6.f, 0.f}, 1.f);
    scene->DestroyImmediate(gone);
    Step(2);
    EXPECT_LT(kept->GetPosition().x, 1.f);
}

}  // namespace
