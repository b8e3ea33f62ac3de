/*
 * Draws text into a render target and judges it by the pixels that come out: how many are lit,
 * where they lie and what colour they have. A test adds a text node, calls Draw and scans the
 * frame, and a property changed later shows only after another Draw. Measuring and the texture
 * cache are checked through their figures instead. The font paths are static and shared, so the
 * test that changes them has to put them back and shut FontLibrary down again.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "render_fixture.hpp"

using namespace qv;
using qv::test::RenderFixture;

namespace {
struct TextTest : RenderFixture {
    // The text sits on its own node, so tests can turn, scale or destroy it through t->node()
    // without touching others.
    TextRenderer* AddText(const std::string& s, Vec3 pos = {}, float size = 1.5f) {
        Node* n = scene->CreateNode("text");
        n->SetLocalPosition(pos);
        auto* t = n->AddComponent<TextRenderer>();
        t->text = s;
        t->fontSize = size;
        return t;
    }
    // Lit pixels (any channel above 100) inside a pixel box, and their bounds.
    struct Ink {
        int count = 0;
        // The bounds start inverted, so the first lit pixel sets all four. With no ink they stay
        // inverted, so check count before trusting a width.
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    };
    // The box is half open, x0 to x1 - 1, while the bounds returned are inclusive. It reads the
    // last drawn frame.
    Ink InkIn(int x0, int y0, int x1, int y1) {
        Ink ink;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto p = target->Pixel(x, y);
                if (p.r > 100 || p.g > 100 || p.b > 100) {
                    ++ink.count;
                    ink.minX = std::min(ink.minX, x);
                    ink.maxX = std::max(ink.maxX, x);
                    ink.minY = std::min(ink.minY, y);
                    ink.maxY = std::max(ink.maxY, y);
                }
            }
        return ink;
    }
};
}  // namespace

TEST_F(TextTest, CyrillicAndUmlautsRenderGlyphs) {
    ASSERT_TRUE(FontLibrary::Available()) << "DejaVu Sans missing at " << FontLibrary::regularPath;
    for (const char* s : {"Привет", "Größe"}) {
        SCOPED_TRACE(s);
        auto* t = AddText(s);
        Draw();
        Ink ink = InkIn(0, 0, 1280, 720);
        EXPECT_GT(ink.count, 300);
        // Centred on the node at the middle of the frame.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 640, 12);
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 360, 12);
        // Removed at once, or the next word's whole-frame scan would count this word's ink as
        // well.
        scene->DestroyImmediate(t->node());
    }
    // Glyphs, not replacement boxes: two different Cyrillic words give different ink.
    auto* a = AddText("Жук");
    Draw();
    int inkA = InkIn(0, 0, 1280, 720).count;
    a->text = "Лес";
    Draw();
    EXPECT_NE(inkA, InkIn(0, 0, 1280, 720).count);
}

TEST_F(TextTest, AlignmentColourOutlineAndScale) {
    auto* t = AddText("-150", {0, 0, 0}, 2.f);
    t->color = Color(1, 0.85f, 0, 1);
    t->alignment = TextAlign::Left;
    Draw();
    Ink left = InkIn(0, 0, 1280, 720);
    // The anchor is at x = 640, the middle of the 1280 pixel frame; two pixels of slack are
    // allowed on either side.
    EXPECT_GE(left.minX, 638);  // starts at the anchor
    t->alignment = TextAlign::Right;
    Draw();
    Ink right = InkIn(0, 0, 1280, 720);
    EXPECT_LE(right.maxX, 642);
    // Colour comes through the texture's colour modulation.
    t->alignment = TextAlign::Center;
    Draw();
    // This centred, plain, unscaled ink is the baseline for the outline and scale checks below.
    Ink c = InkIn(0, 0, 1280, 720);
    bool yellow = false;
    for (int y = c.minY; y <= c.maxY && !yellow; ++y)
        for (int x = c.minX; x <= c.maxX && !yellow; ++x) {
            auto p = target->Pixel(x, y);
            // Green 0.85 * 255 is about 217, hence the 200 to 230 window. One fully covered pixel
            // is enough, as edge pixels are blended.
            yellow = p.r > 240 && p.g > 200 && p.g < 230 && p.b < 20;
        }
    EXPECT_TRUE(yellow);
    // An outline widens the ink; a node scale of 0.5 halves it.
    t->outlineColor = Color(0.2f, 0.2f, 1, 1);
    Draw();
    Ink outlined = InkIn(0, 0, 1280, 720);
    EXPECT_GT(outlined.maxX - outlined.minX, c.maxX - c.minX);
    // The outline goes first, so that the half-scale width is compared with the plain text in c.
    t->outlineColor = Color::Clear();
    t->node()->SetLocalScale({0.5f, 0.5f, 1});
    Draw();
    Ink small = InkIn(0, 0, 1280, 720);
    EXPECT_NEAR(small.maxX - small.minX, (c.maxX - c.minX) / 2.0, 6);
    // A mirrored node keeps the text readable (same ink as unmirrored).
    t->node()->SetLocalScale({-0.5f, 0.5f, 1});
    Draw();
    Ink mirrored = InkIn(0, 0, 1280, 720);
    // Allows 5 percent plus 2 pixels: 400 lit pixels may differ by 22.
    EXPECT_NEAR(mirrored.count, small.count, small.count / 20 + 2);
    EXPECT_NEAR(mirrored.minX, small.minX, 2);
}

TEST_F(TextTest, MeasureAndCache) {
    Vec2 one = TextMeasure("Score", 24, false);
    Vec2 two = TextMeasure("Score Score", 24, false);
    Vec2 big = TextMeasure("Score", 48, false);
    Vec2 bold = TextMeasure("Score", 24, true);
    EXPECT_GT(one.x, 30);
    EXPECT_GT(two.x, one.x * 1.8f);
    // Doubling the size need not double the width exactly, so 15 percent of the small width is
    // allowed.
    EXPECT_NEAR(big.x, one.x * 2, one.x * 0.15f);
    EXPECT_GE(bold.x, one.x);
    EXPECT_GT(one.y, 20);
    Vec2 wrapped = TextMeasure("one two three four five six", 24, false, 120);
    EXPECT_LE(wrapped.x, 120);
    // Taller than two and a half lines means that the 120 limit broke the text into at least
    // three.
    EXPECT_GT(wrapped.y, one.y * 2.5f);
    EXPECT_EQ(TextMeasure("", 24, false).x, 0);

    auto* t = AddText("cached");
    Draw();
    auto* cache = target->textCache();
    // Taken after the first Draw, so the miss that made the texture is already counted.
    long misses = cache->misses();
    for (int i = 0; i < 5; ++i) {
        t->color = Color(1, 1, 1, 1.f - i * 0.2f);  // a fade re-uses the texture
        Draw();
    }
    EXPECT_EQ(cache->misses(), misses);
    // Twenty different strings follow, so staying at four entries means that older ones are
    // evicted.
    cache->maxEntries = 4;
    for (int i = 0; i < 20; ++i) {
        t->text = "count " + std::to_string(i);
        Draw();
    }
    EXPECT_LE(cache->size(), 4u);
}

TEST_F(TextTest, RotatedTextTurnsWithItsNode) {
    auto* t = AddText("ROTATED", {0, 0, 0}, 1.5f);
    Draw();
    Ink flat = InkIn(0, 0, 1280, 720);
    // The word is more than twice as wide as tall, so a quarter turn must reverse the proportion.
    EXPECT_GT(flat.maxX - flat.minX, 2 * (flat.maxY - flat.minY));
    t->node()->SetLocalRotation(90);
    Draw();
    Ink turned = InkIn(0, 0, 1280, 720);
    EXPECT_GT(turned.maxY - turned.minY, 2 * (turned.maxX - turned.minX));
    EXPECT_NEAR((turned.minY + turned.maxY) / 2.0, 360, 12);  // turned about its anchor
}

TEST_F(TextTest, MissingFontLogsAndDrawsNothingWithoutCrashing) {
    std::string regular = FontLibrary::regularPath, bold = FontLibrary::boldPath;
    Log::SetEcho(false);
    Log::Clear();
    FontLibrary::regularPath = "/nonexistent/Sans.ttf";
    FontLibrary::boldPath = "/nonexistent/SansBold.ttf";
    // Faces that are already open would hide the bad paths, so they are dropped after the paths
    // change. The cache is emptied too, so no texture from a working font is left.
    FontLibrary::Shutdown();
    target->textCache()->Clear();
    AddText("no font here");
    Draw();
    EXPECT_TRUE(Log::Contains("cannot open font"));
    EXPECT_EQ(InkIn(0, 0, 1280, 720).count, 0);
    Vec2 estimate = TextMeasure("abcd", 20, true);  // layout still gets a size
    EXPECT_GT(estimate.x, 20);
    EXPECT_GT(estimate.y, 15);
    // Paths first, then Shutdown, so the next use opens the real files. The checks above are
    // EXPECTs, which do not leave the test early, so this restore is reached.
    FontLibrary::regularPath = regular;
    FontLibrary::boldPath = bold;
    FontLibrary::Shutdown();
    Log::SetEcho(true);
    EXPECT_TRUE(FontLibrary::Available());
}

TEST_F(TextTest, TextKeepsPainterOrderWithShapes) {
    // Text between two shapes: above the lower one, under the upper one.
    auto* below = scene->CreateNode("below")->AddComponent<ShapeRenderer>();
    below->AddRect({-4, 0}, {6, 3}, Color(0, 0, 1, 1));
    below->sortingOrder = 0;
    auto* t = AddText("WWWWWW", {-4, 0, 0}, 2.f);
    t->color = Color(1, 1, 1, 1);
    t->sortingOrder = 1;
    auto* above = scene->CreateNode("above")->AddComponent<ShapeRenderer>();
    above->AddRect({-2, 0}, {2, 4}, Color(1, 0, 0, 1));  // covers the text's right part
    above->sortingOrder = 2;
    // Both ways of filling shapes must keep the same order with text.
    for (bool sdl : {false, true}) {
        SCOPED_TRACE(sdl ? "SDL geometry" : "span filler");
        target->useSdlGeometry = sdl;
        Draw();
        int whiteOnBlue = 0, whiteOnRed = 0, red = 0;
        for (int y = 300; y < 420; ++y)
            for (int x = 0; x < 1280; ++x) {
                auto p = target->Pixel(x, y);
                bool white = p.r > 240 && p.g > 240 && p.b > 240;
                if (white && x >= 400 && x < 528) ++whiteOnBlue;  // left of the red rect
                // These columns lie inside the red rectangle, away from its edges, so blended
                // border pixels cannot be mistaken for text.
                if (white && x >= 534 && x < 602) ++whiteOnRed;
                if (p.r > 240 && p.g < 10 && p.b < 10) ++red;
            }
        EXPECT_GT(whiteOnBlue, 200);  // the text is over the lower shape
        EXPECT_EQ(whiteOnRed, 0);     // and under the upper one
        // The window of 68 columns by 120 rows holds 8160 pixels; over 4000 red ones shows that
        // the upper shape was really drawn.
        EXPECT_GT(red, 4000);
    }
}
