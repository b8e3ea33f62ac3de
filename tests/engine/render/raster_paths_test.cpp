#include <gtest/gtest.h>

#include "engine/render/shape_renderer.hpp"
#include "engine/render/test_pattern.hpp"
#include "render_fixture.hpp"

using namespace qv;
using qv::test::RenderFixture;

namespace {
using RasterTest = RenderFixture;

int Diff(PixelImage::Rgba a, PixelImage::Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
}  // namespace

TEST_F(RasterTest, TranslucentShapesBlendOnceEverywhere) {
    // Triangles of one shape share edges; a pixel covered twice would blend twice and show a
    // darker seam. Every inside pixel must have exactly the one-blend colour.
    camera->backgroundColor = Color(0, 0, 0, 1);
    auto* s = scene->CreateNode("glass")->AddComponent<ShapeRenderer>();
    s->AddCircle({-4, 0}, 3.f, Color(1, 1, 1, 0.5f));
    s->AddStar({4, 0}, 3.f, 1.2f, 7, Color(1, 1, 1, 0.5f));
    s->AddCapsule({-6, -6}, {6, -4}, 1.5f, Color(1, 1, 1, 0.5f));
    s->Add(ShapePrimitive::MakeRoundedRect({0, 6}, {8, 3}, 1.f, Color(1, 1, 1, 0.5f)));
    for (bool sdl : {false, true}) {
        SCOPED_TRACE(sdl ? "SDL geometry" : "span filler");
        target->useSdlGeometry = sdl;
        Draw();
        int inside = 0, wrong = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                auto p = target->Pixel(x, y);
                if (p.r == 0) continue;
                ++inside;
                if (std::abs(p.r - 128) > 2) ++wrong;
            }
        EXPECT_GT(inside, 20000);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(RasterTest, SpanFillerAndSdlGeometryDrawTheSamePicture) {
    scene.reset();
    scene = std::make_unique<Scene>();
    scene->MakeActive();
    EngineTestPattern(*scene);
    for (int i = 0; i < 20; ++i) scene->Frame(1.f / 60.f);
    PixelImage spans, sdl;
    target->useSdlGeometry = false;
    renderer.Render(*scene, *target);
    ASSERT_TRUE(target->ReadPixels(spans));
    target->useSdlGeometry = true;
    renderer.Render(*scene, *target);
    ASSERT_TRUE(target->ReadPixels(sdl));
    // Edges may differ by a pixel (the two fill rules), nothing more.
    long differ = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (Diff(spans.At(x, y), sdl.At(x, y)) > 8) ++differ;
    EXPECT_LT(differ, 1280 * 720 / 50) << differ << " pixels differ";
}
