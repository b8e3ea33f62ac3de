/*
 * Checks how an image is cut to its fill amount, first as bare polygons and then as vertices in
 * the draw list. The polygon tests need no scene: they set an image's fields, collect its pieces
 * and measure area and bounds. Both measures are needed, because different cuts can share one of
 * them. The drawing tests put an image on a canvas and look at the extents and colours after each
 * draw.
 */
#include <algorithm>
#include <cmath>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {

float Area(const std::vector<Vec2>& p) {
    float a = 0;
    // Shoelace sum: j trails i by one and starts at the last point, which closes the outline. The
    // sum is twice the signed area, so the sign is dropped and the result halved, and either
    // winding works. For an empty outline the start index wraps round, but the loop does not run
    // and the area is 0.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += Vec2::Cross(p[j], p[i]);
    return std::fabs(a) * 0.5f;
}

// Starts inside out so that the first point replaces every side; with no points it matches no real
// box.
struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds Of(const std::vector<std::vector<Vec2>>& pieces) {
    Bounds b;
    for (auto& piece : pieces)
        for (Vec2 p : piece) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

// Adds the pieces separately, so overlapping pieces count twice and show up as too much area.
float TotalArea(const std::vector<std::vector<Vec2>>& pieces) {
    float a = 0;
    for (auto& p : pieces) a += Area(p);
    return a;
}

}  // namespace

TEST(ImageFill, PiecesCoverTheFilledPartOfTheShape) {
    // Centred on the origin with an area of 10000, so radial cuts fall on simple coordinates and a
    // fraction of 0.3 means 3000.
    const LayoutRect square{-50, -50, 100, 100};
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float areaFraction;
        Bounds bounds;
    };
    // A horizontal fill of 0.3 ends at -50 + 30 = -20. An eighth clockwise from the top turns 45
    // degrees and reaches the corner, giving the triangle (0, 0), (0, 50), (50, 50) with area
    // 1250. Its bounds equal those of the quarter, and three quarters has the bounds of the full
    // square, so there the area tells them apart.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, true, 0.3f, 0.3f, {-50, -50, -20, 50}},
        {"horizontal from the right", FillMethod::Horizontal, 1, true, 0.3f, 0.3f, {20, -50, 50, 50}},
        {"vertical from the bottom", FillMethod::Vertical, 0, true, 0.25f, 0.25f, {-50, -50, 50, -25}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.25f, 0.25f, {-50, 25, 50, 50}},
        {"radial from the top, a quarter clockwise", FillMethod::Radial360, 2, true, 0.25f, 0.25f, {0, 0, 50, 50}},
        {"radial from the top, a quarter counter-clockwise", FillMethod::Radial360, 2, false, 0.25f, 0.25f, {-50, 0, 0, 50}},
        {"radial from the top, an eighth (a triangle)", FillMethod::Radial360, 2, true, 0.125f, 0.125f, {0, 0, 50, 50}},
        {"radial from the bottom, half", FillMethod::Radial360, 0, true, 0.5f, 0.5f, {-50, -50, 0, 50}},
        {"radial from the right, three quarters", FillMethod::Radial360, 1, true, 0.75f, 0.75f, {-50, -50, 50, 50}},
        {"full", FillMethod::Radial360, 0, true, 1.f, 1.f, {-50, -50, 50, 50}},
    };
    for (const auto& c : cases) {
        // A bare image without a node is enough, since the cut depends on its fields and the rect
        // passed in.
        Image img;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        std::vector<std::vector<Vec2>> pieces;
        img.FilledPieces(square, 1.f, pieces);
        ASSERT_FALSE(pieces.empty()) << c.what;
        EXPECT_NEAR(TotalArea(pieces), c.areaFraction * 10000.f, 1.f) << c.what;
        Bounds b = Of(pieces);
        EXPECT_NEAR(b.x0, c.bounds.x0, 1e-3f) << c.what;
        EXPECT_NEAR(b.y0, c.bounds.y0, 1e-3f) << c.what;
        EXPECT_NEAR(b.x1, c.bounds.x1, 1e-3f) << c.what;
        EXPECT_NEAR(b.y1, c.bounds.y1, 1e-3f) << c.what;
    }
}

TEST(ImageFill, EmptyFillDrawsNothingAndRoundShapesCutTheirOwnArea) {
    const LayoutRect r{0, 0, 80, 80};
    Image img;
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.f;
    std::vector<std::vector<Vec2>> pieces;
    img.FilledPieces(r, 1.f, pieces);
    EXPECT_TRUE(pieces.empty());

    // A round timer: half a radial fill is half the disc.
    img.shape = ImageShape::Circle;
    // With no fill method the whole shape comes back, even though the fill amount is still 0 from
    // above.
    img.fillMethod = FillMethod::None;
    img.FilledPieces(r, 4.f, pieces);
    float disc = TotalArea(pieces);
    // The disc is a polygon with an area close to pi * 40 * 40, about 5027, so one percent is
    // allowed for its straight edges.
    EXPECT_NEAR(disc, kPi * 40 * 40, kPi * 40 * 40 * 0.01f);
    img.fillMethod = FillMethod::Radial360;
    img.fillAmount = 0.5f;
    // The same vector is passed again without clearing. The call must replace its contents, or the
    // full disc would be added to the half.
    img.FilledPieces(r, 4.f, pieces);
    // Measured against the polygon's own area rather than pi * r * r, which allows a much tighter
    // tolerance.
    EXPECT_NEAR(TotalArea(pieces), disc * 0.5f, disc * 0.002f);
    // A rounded bar filled to 60 % from the left stops at 60 % of its width.
    img.shape = ImageShape::RoundedRect;
    img.cornerRadius = 20;
    img.fillMethod = FillMethod::Horizontal;
    img.fillAmount = 0.6f;
    img.FilledPieces(r, 1.f, pieces);
    // 0.6 * 80 = 48. The right-hand corners start at 80 - 20 = 60, so the cut crosses the straight
    // part of the bar.
    EXPECT_NEAR(Of(pieces).x1, 48.f, 1e-3f);
}

using ImageDrawTest = UIFixture;

TEST_F(ImageDrawTest, FilledBarGradientAndOutlineReachTheDrawList) {
    UIRect* bar = Element("Bar", {0, 0}, {400, 40});
    auto* img = bar->node()->AddComponent<Image>();
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    img->useGradient = true;
    img->color = Color(1, 1, 0, 1);          // top
    img->gradientColor = Color(1, 0, 0, 1);  // bottom
    DrawList dl;
    RenderContext ctx;
    canvas->Draw(dl, ctx);
    float maxX = -1e9f;
    for (int i : dl.indices()) maxX = std::max(maxX, dl.vertices()[static_cast<size_t>(i)].pos.x);
    EXPECT_NEAR(maxX, 640.f, 1e-3f) << "half of a 400-wide bar centred on 640";
    for (const auto& v : dl.vertices()) {
        // The bar is 40 high around y = 360, so its edges are at 340 and 380. Vertices between
        // them would have a blended colour and are passed over.
        if (std::fabs(v.pos.y - 340.f) < 1e-3f) {
            EXPECT_EQ(v.color, Color(1, 1, 0, 1)) << "top edge (pixels y down)";
        }
        if (std::fabs(v.pos.y - 380.f) < 1e-3f) {
            EXPECT_EQ(v.color, Color(1, 0, 0, 1)) << "bottom edge";
        }
    }

    int before = static_cast<int>(dl.vertices().size());
    img->outlineWidth = 3;
    img->outlineColor = Color(0, 0, 0, 1);
    dl.Clear();
    canvas->Draw(dl, ctx);
    EXPECT_GT(static_cast<int>(dl.vertices().size()), before);
    EXPECT_EQ(dl.vertices().back().color, Color(0, 0, 0, 1)) << "the outline is drawn over the fill";
    float outlineMaxX = -1e9f;
    for (int i : dl.indices()) outlineMaxX = std::max(outlineMaxX, dl.vertices()[static_cast<size_t>(i)].pos.x);
    // The bar's right edge is 640 + 200 = 840, although the fill stops at 640. The 3-wide outline
    // does not reach past that edge.
    EXPECT_NEAR(outlineMaxX, 840.f, 1e-3f) << "the outline frames the whole bar";
}

TEST_F(ImageDrawTest, ArtIsFittedToTheRect) {
    UIRect* cell = Element("Cell", {0, 0}, {200, 100});
    auto* img = cell->node()->AddComponent<Image>();
    img->shape = ImageShape::Art;
    img->art.push_back(ShapePrimitive::MakeRect({0, 0}, {1, 1}, Color(0, 1, 0, 1)));
    img->color = Color(1, 1, 1, 0.5f);  // the image's colour tints its art
    DrawList dl;
    RenderContext ctx;
    canvas->Draw(dl, ctx);
    // Reads the list as it is when called, so the same helper measures both pictures.
    auto box = [&] {
        Bounds b;
        for (int i : dl.indices()) {
            Vec2 p = dl.vertices()[static_cast<size_t>(i)].pos;
            b.x0 = std::min(b.x0, p.x);
            b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.y1 = std::max(b.y1, p.y);
        }
        return b;
    };
    Bounds b = box();
    EXPECT_NEAR(b.x0, 540.f, 1.f) << "the unit box is stretched over the rect";
    EXPECT_NEAR(b.x1, 740.f, 1.f);
    ASSERT_FALSE(dl.vertices().empty());
    // The art's own alpha of 1 times the image's 0.5.
    EXPECT_FLOAT_EQ(dl.vertices().front().color.a, 0.5f);

    img->preserveAspect = true;
    dl.Clear();
    canvas->Draw(dl, ctx);
    b = box();
    // The square art is limited by the height of 100, so it spans 640 - 50 to 640 + 50 and leaves
    // 50 free at either side.
    EXPECT_NEAR(b.x0, 590.f, 1.f) << "kept square and centred";
    EXPECT_NEAR(b.x1, 690.f, 1.f);
    EXPECT_NEAR(b.y0, 310.f, 1.f);
    EXPECT_NEAR(b.y1, 410.f, 1.f);
}
