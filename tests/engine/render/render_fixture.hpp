#pragma once
// Shared set-up for the render tests: SDL's dummy video driver (no display), a 1280x720 software
// frame, and a scene with a camera at the origin looking at 20 world units of height.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"

namespace qv::test {

inline bool Near(PixelImage::Rgba p, int r, int g, int b, int tol = 3) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

struct RenderFixture : ::testing::Test {
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    void SetUp() override {
        Time::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        Node* camNode = scene->CreateNode("Main Camera");
        camNode->SetLocalPosition({0, 0, -10});
        camera = camNode->AddComponent<Camera>();
        camera->orthographicSize = 10.f;
        camera->backgroundColor = Color(0, 0, 0, 1);
        target = std::make_unique<SoftwareTarget>(1280, 720);
        ASSERT_TRUE(target->valid());
    }
    void TearDown() override {
        scene.reset();
        target.reset();
    }
    void Draw() { renderer.Render(*scene, *target); }
    // Pixel of the frame under a world point.
    PixelImage::Rgba At(Vec2 world) {
        Vec2 px = camera->WorldToPixels(target->width(), target->height()).Apply(world);
        return target->Pixel(static_cast<int>(px.x), static_cast<int>(px.y));
    }
    std::unique_ptr<Scene> scene;
    Camera* camera = nullptr;
    std::unique_ptr<SoftwareTarget> target;
    Renderer renderer;
};

}  // namespace qv::test
