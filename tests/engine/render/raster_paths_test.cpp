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
    // brighter seam. Every inside pixel (two pixels in from the soft edge) must have exactly the
    // one-blend colour.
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
        PixelImage img;
        ASSERT_TRUE(target->ReadPixels(img));
        auto lit = [&](int x, int y) { return img.At(x, y).r > 0; };
        int inside = 0, wrong = 0, edge = 0;
        for (int y = 2; y < 718; ++y)
            for (int x = 2; x < 1278; ++x) {
                if (!lit(x, y)) continue;
                bool interior = true;
                for (int dy = -2; dy <= 2 && interior; ++dy)
                    for (int dx = -2; dx <= 2 && interior; ++dx) interior = lit(x + dx, y + dy);
                if (!interior) {
                    ++edge;
                    if (img.At(x, y).r > 130) ++wrong;  // a soft edge never exceeds the fill
                    continue;
                }
                ++inside;
                if (std::abs(img.At(x, y).r - 128) > 2) ++wrong;
            }
        EXPECT_GT(edge, 300);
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
