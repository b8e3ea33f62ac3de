/*
 * Checks the camera's conversions between screen points, world points and target pixels, and which
 * camera is the main one. Screen points start at the bottom left with y up, while pixels start at
 * the top left with y down. The conversions depend on the static screen size and on the camera
 * node's position and rotation, so each case sets these before converting. The literal 640, 360
 * centre holds for a 1280 by 720 screen.
 */
#include <gtest/gtest.h>

#include "render_fixture.hpp"

using namespace qv;
using qv::test::RenderFixture;

using CameraTest = RenderFixture;

TEST_F(CameraTest, ScreenAndWorldRoundTripForScreenShapes) {
    struct Case {
        int w, h;
    };
    // 16:9, a wider phone, and a 4:3 tablet: the height always spans 20 units.
    for (Case c : {Case{1280, 720}, Case{2400, 1080}, Case{1024, 768}}) {
        Screen::width = c.w;
        Screen::height = c.h;
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Vec3 bl = camera->ScreenToWorldPoint({0, 0, 0});
        Vec3 tr = camera->ScreenToWorldPoint({static_cast<float>(c.w), static_cast<float>(c.h), 0});
        // Half the height is 10 units, so 1280x720 gives 17.78 and 1024x768 gives 13.33. Starting
        // with 10.f keeps the integer sizes from dividing as integers.
        float halfW = 10.f * c.w / c.h;
        EXPECT_NEAR(bl.x, -halfW, 1e-4f);
        EXPECT_NEAR(bl.y, -10.f, 1e-4f);
        EXPECT_NEAR(tr.x, halfW, 1e-4f);
        EXPECT_NEAR(tr.y, 10.f, 1e-4f);
        // The game's right edge and top, as it computes them.
        EXPECT_NEAR(camera->ScreenToWorldPoint({static_cast<float>(Screen::width), 0, 0}).x, halfW, 1e-4f);
        EXPECT_NEAR(camera->ScreenToWorldPoint({0, static_cast<float>(Screen::height), 0}).y, 10.f, 1e-4f);
        for (Vec3 s : {Vec3{17, 33, 0}, Vec3{c.w * 0.5f, c.h * 0.5f, 0}, Vec3{c.w - 1.f, 2, 0}}) {
            // The error here is in pixels, hence a looser tolerance than for world units.
            Vec3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(s));
            EXPECT_NEAR(back.x, s.x, 1e-2f);
            EXPECT_NEAR(back.y, s.y, 1e-2f);
        }
    }
}

TEST_F(CameraTest, FollowsItsNodeAndKeepsDepth) {
    camera->node()->SetLocalPosition({3, -2, -10});
    Vec3 centre = camera->ScreenToWorldPoint({640, 360, 10});
    EXPECT_NEAR(centre.x, 3.f, 1e-4f);
    EXPECT_NEAR(centre.y, -2.f, 1e-4f);
    EXPECT_NEAR(centre.z, 0.f, 1e-4f);  // camera z + distance
    EXPECT_NEAR(camera->WorldToScreenPoint({3, -2, 0}).z, 10.f, 1e-4f);

    // Turned 90 degrees: screen right is world up.
    camera->node()->SetLocalPosition({0, 0, -10});
    camera->node()->SetLocalRotation(90);
    // At 720 pixels for 20 units, 36 pixels are one unit, so the offset (1, 0) turns into (0, 1).
    Vec3 right = camera->ScreenToWorldPoint({640 + 36, 360, 0});
    EXPECT_NEAR(right.x, 0.f, 1e-3f);
    EXPECT_NEAR(right.y, 1.f, 1e-3f);
    Vec3 s = camera->WorldToScreenPoint(camera->ScreenToWorldPoint({100, 500, 0}));
    EXPECT_NEAR(s.x, 100.f, 1e-2f);
    EXPECT_NEAR(s.y, 500.f, 1e-2f);
}

TEST_F(CameraTest, PixelsMatrixIsTopLeftYDown) {
    Mat2D m = camera->WorldToPixels(1280, 720);
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(720), 36.f);
    Vec2 origin = m.Apply({0, 0});
    EXPECT_NEAR(origin.x, 640.f, 1e-3f);
    EXPECT_NEAR(origin.y, 360.f, 1e-3f);
    Vec2 topLeft = m.Apply({-640.f / 36.f, 10.f});
    EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 0.f, 1e-3f);
    // Screen point and pixel of the same world point differ only by the flip of y.
    Vec3 sp = camera->WorldToScreenPoint({4, 3, 0});
    Vec2 px = m.Apply({4, 3});
    EXPECT_NEAR(sp.x, px.x, 1e-3f);
    // World y 3 lies 108 pixels above the centre: pixel y 252, screen y 468.
    EXPECT_NEAR(sp.y, 720.f - px.y, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstCameraAndClearsOnDestroy) {
    EXPECT_EQ(Camera::main, camera);
    Node* second = scene->CreateNode("Second");
    auto* other = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main, camera);
    // Main becomes null and does not pass to the second camera, although that one is still in the
    // scene.
    scene->DestroyImmediate(camera->node());
    EXPECT_EQ(Camera::main, nullptr);
    // The renderer still finds the scene's remaining camera.
    EXPECT_EQ(Renderer::FindCamera(*scene), other);
}
