/*
 * Draws shapes, lines and JSON art through the fixture's camera and checks single pixels of the
 * software frame. Each test puts components on scene nodes, calls Draw, then samples points chosen
 * just inside and just outside an edge; changes to a node or component show only after another
 * Draw. World points go through At, which applies the camera, while screen-space boxes are checked
 * by pixel directly. Every position follows from 36 px per world unit, with the world origin at
 * pixel (640, 360) and y pointing up in the world but down in the frame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/render/shape_renderer.hpp"
#include "render_fixture.hpp"

using namespace qv;
using qv::test::Near;
using qv::test::RenderFixture;

namespace {
// Pure primaries differ by a full 255 in a channel, so the small tolerance of Near cannot take one
// for another.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// Adds a quick way to make a node with a ShapeRenderer. The position is local to the parent if one
// is given, and the returned pointer is good only while its node exists.
struct ShapeTest : RenderFixture {
    ShapeRenderer* AddShapes(const char* name, Vec3 pos = {}, Node* parent = nullptr) {
        Node* n = scene->CreateNode(name, parent);
        n->SetLocalPosition(pos);
        return n->AddComponent<ShapeRenderer>();
    }
};

// A renderable drawing a pixel-space rectangle, as the UI canvas does.
struct ScreenBox : Renderable {
    // In frame pixels, with y down, not in world units.
    DrawRect rect;
    Color color;
    // While this is false, clipRect is ignored. Draw pops exactly what it pushed, so the clip does
    // not leak into whatever is drawn next.
    bool clip = false;
    DrawRect clipRect;
    bool screenSpace() const override { return true; }
    void Draw(DrawList& out, const RenderContext&) override {
        if (clip) out.PushClip(clipRect);
        out.FillRect(rect, color);
        if (clip) out.PopClip();
    }
};
}  // namespace

TEST_F(ShapeTest, RectAndCircleLandWhereTheCameraSays) {
    auto* s = AddShapes("shapes");
    s->AddRect({5, 2}, {2, 2}, kRed);
    s->AddCircle({-5, -3}, 1.f, kGreen);
    Draw();
    // 36 px per unit, origin at the centre of the frame: the rect spans x 784..856, y 252..324.
    EXPECT_TRUE(Near(target->Pixel(820, 288), 255, 0, 0));
    // One pixel in from two opposite corners; the misses below sit two pixels or more outside,
    // clear of a soft edge.
    EXPECT_TRUE(Near(target->Pixel(785, 253), 255, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(855, 323), 255, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(782, 288), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(858, 288), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(820, 250), 0, 0, 0));
    // Circle centre (460, 468), radius 36.
    EXPECT_TRUE(Near(target->Pixel(460, 468), 0, 255, 0));
    EXPECT_TRUE(Near(target->Pixel(460 + 33, 468), 0, 255, 0));
    EXPECT_TRUE(Near(target->Pixel(460, 468 - 33), 0, 255, 0));
    // An offset of (23, 23) is 32.5 px from the centre, within the radius of 36; (28, 28) is 39.6
    // px away. A square of the same size would cover both.
    EXPECT_TRUE(Near(target->Pixel(460 + 23, 468 + 23), 0, 255, 0));  // inside on the diagonal
    EXPECT_TRUE(Near(target->Pixel(460 + 28, 468 + 28), 0, 0, 0));    // outside the round edge
    EXPECT_TRUE(Near(target->Pixel(460 + 39, 468), 0, 0, 0));
    // The camera moved right: everything shifts left on screen.
    camera->node()->SetLocalPosition({1, 0, -10});
    Draw();
    // One unit to the right moves the picture 36 px left, so the rect now spans x 748..820 and 858
    // - 36 = 822 lies just past it.
    EXPECT_TRUE(Near(target->Pixel(820 - 36, 288), 255, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(858 - 36, 288), 0, 0, 0));
}

TEST_F(ShapeTest, BackgroundColourClearsTheFrame) {
    camera->backgroundColor = Color::FromHex("#336699");
    Draw();
    EXPECT_TRUE(Near(target->Pixel(5, 5), 0x33, 0x66, 0x99));
    // The last pixel of the frame, which catches a clear that stops a row or column short.
    EXPECT_TRUE(Near(target->Pixel(1279, 719), 0x33, 0x66, 0x99));
}

// Two equal squares cover the same spot, so the colour at the origin tells which was drawn last.
// Keys are compared in turn, and a later key matters only when the earlier ones tie.
TEST_F(ShapeTest, DrawOrderFollowsLayerOrderDepthThenTree) {
    struct Case {
        const char* what;
        const char* layerA;
        int orderA;
        float zA;
        const char* layerB;
        int orderB;
        float zB;
        bool aOnTop;
    };
    // In the third row Foreground wins with order -10 against 50, since the layer is compared
    // first. For depth, the camera stands at z -10, so z -1 is 9 units away and z 2 is 12, and the
    // nearer one ends on top.
    const Case cases[] = {
        {"tree order breaks ties: later on top", "Default", 0, 0, "Default", 0, 0, false},
        {"higher order on top", "Default", 5, 0, "Default", 0, 0, true},
        {"later layer beats order", "Foreground", -10, 0, "Default", 50, 0, true},
        {"background layer below", "Background", 99, 0, "Default", 0, 0, false},
        {"smaller z nearer", "Default", 0, -1, "Default", 0, 2, true},
        {"order beats z", "Default", 0, -5, "Default", 1, 5, false},
        {"unknown layer sorts as Default", "NoSuchLayer", 1, 0, "Default", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Node a must be created before b, as the tie row relies on tree order.
        auto* a = AddShapes("a", {0, 0, c.zA});
        a->AddRect({0, 0}, {4, 4}, kRed);
        a->sortingLayer = c.layerA;
        a->sortingOrder = c.orderA;
        auto* b = AddShapes("b", {0, 0, c.zB});
        b->AddRect({0, 0}, {4, 4}, kBlue);
        b->sortingLayer = c.layerB;
        b->sortingOrder = c.orderB;
        Draw();
        PixelImage::Rgba p = At({0, 0});
        if (c.aOnTop) EXPECT_TRUE(Near(p, 255, 0, 0)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
        else EXPECT_TRUE(Near(p, 0, 0, 255)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
        // Removed at once, since squares left from this case would cover the next one's at the
        // same spot.
        scene->DestroyImmediate(a->node());
        scene->DestroyImmediate(b->node());
    }
}

TEST_F(ShapeTest, HiddenDisabledAndDestroyedRenderablesDoNotDraw) {
    auto* a = AddShapes("a");
    a->AddRect({0, 0}, {2, 2}, kRed);
    a->node()->SetActive(false);
    auto* b = AddShapes("b", {4, 0, 0});
    b->AddRect({0, 0}, {2, 2}, kRed);
    b->SetEnabled(false);
    auto* c = AddShapes("c", {-4, 0, 0});
    c->AddRect({0, 0}, {2, 2}, kRed);
    // No Frame runs between Destroy and Draw, so a node waiting for destruction must already be
    // skipped.
    scene->Destroy(c->node());
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(At({4, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(At({-4, 0}), 0, 0, 0));
}

TEST_F(ShapeTest, MirroredParentMirrorsTheChild) {
    // A shape to the right of its node, under a parent flipped on x, lands on the left.
    Node* parent = scene->CreateNode("fighter");
    // The arm's node lands at world x 2 - 1 = 1. Its rect spans local x 0.5..1.5, which mirrors to
    // 1 - 1.5 = -0.5 up to 1 - 0.5 = 0.5.
    parent->SetLocalPosition({2, 0, 0});
    parent->SetLocalScale({-1, 1, 1});
    auto* s = AddShapes("arm", {1, 0, 0}, parent);
    s->AddRect({1, 0}, {1, 1}, kRed);                 // unmirrored it would span world x 3.5..4.5
    // The flip reverses the winding of the points, and the triangle must still fill. Its corners
    // land at world (1, 2), (-1, 2) and (1, 4).
    s->AddPolygon({{0, 2}, {2, 2}, {0, 4}}, kGreen);  // right angle at local (0,2): world (1,2)
    Draw();
    EXPECT_TRUE(Near(At({0, 0}), 255, 0, 0));         // mirrored: world x -0.5..0.5
    EXPECT_TRUE(Near(At({-0.7f, 0}), 0, 0, 0));
    EXPECT_TRUE(Near(At({4, 0}), 0, 0, 0));
    // World (0.7, 2.3) is local (0.3, 2.3), inside the triangle; world x 1.3 is local -0.3, beyond
    // its upright side.
    EXPECT_TRUE(Near(At({0.7f, 2.3f}), 0, 255, 0));    // the triangle opens to the left
    EXPECT_TRUE(Near(At({1.3f, 2.3f}), 0, 0, 0));
    // Rotation through the parent turns the child about the parent.
    parent->SetLocalScale({1, 1, 1});
    // The mirror was taken off first, so only the turn acts: the rect centre, 2 units along the
    // parent's x axis, swings to 2 units above it.
    parent->SetLocalRotation(90);
    Draw();
    EXPECT_TRUE(Near(At({2, 2}), 255, 0, 0));  // parent-local (2, 0) turned to point up
    EXPECT_TRUE(Near(At({4.5f, 0}), 0, 0, 0));
}

TEST_F(ShapeTest, ClipRectClipsAndNests) {
    Node* n = scene->CreateNode("ui");
    auto* box = n->AddComponent<ScreenBox>();
    box->sortingLayer = "UI";
    box->rect = {100, 100, 200, 200};
    box->color = kGreen;
    box->clip = true;
    // The clip covers x 150..200 and y 120..180, well inside the box, so each miss below is a
    // point the box would otherwise paint.
    box->clipRect = {150, 120, 50, 60};
    Draw();
    EXPECT_TRUE(Near(target->Pixel(160, 130), 0, 255, 0));
    // The last pixel kept: the right and bottom bounds, 200 and 180, are themselves outside.
    EXPECT_TRUE(Near(target->Pixel(199, 179), 0, 255, 0));
    EXPECT_TRUE(Near(target->Pixel(120, 130), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(210, 130), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(160, 190), 0, 0, 0));

    // Nested clips intersect; an empty intersection draws nothing (not everything).
    struct Nested : Renderable {
        bool screenSpace() const override { return true; }
        void Draw(DrawList& out, const RenderContext&) override {
            out.PushClip({0, 0, 100, 100});
            // The two clips meet in x and y 50..100. The third, at 300..310, misses that square
            // entirely, so the frame-sized blue rect must leave no trace.
            out.PushClip({50, 50, 100, 100});
            out.FillRect({0, 0, 400, 400}, {1, 0, 0, 1});
            out.PushClip({300, 300, 10, 10});
            out.FillRect({0, 0, 1280, 720}, {0, 0, 1, 1});
            // Three pushes need three pops; the circle below would be cut away if one clip were
            // still in force.
            out.PopClip();
            out.PopClip();
            out.PopClip();
            out.FillCircle({600, 600}, 10, {1, 1, 1, 1});
        }
    };
    n->SetActive(false);
    scene->CreateNode("nested")->AddComponent<Nested>();
    Draw();
    EXPECT_TRUE(Near(target->Pixel(75, 75), 255, 0, 0));
    // This point is inside the first clip only and the next one inside the second only, so using
    // either clip alone would fail.
    EXPECT_TRUE(Near(target->Pixel(40, 75), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(120, 75), 0, 0, 0));
    EXPECT_TRUE(Near(target->Pixel(1000, 10), 0, 0, 0));  // the empty clip drew nothing
    EXPECT_TRUE(Near(target->Pixel(600, 600), 255, 255, 255));  // clipping ends with the last pop
}

TEST_F(ShapeTest, GradientOutlineAndTintColourTheShape) {
    auto* s = AddShapes("sky");
    s->Add(ShapePrimitive::MakeRect({0, 0}, {10, 10}, kRed).Gradient(kRed, kBlue));
    s->Add(ShapePrimitive::MakeRect({8, 0}, {4, 4}, kGreen).Outline(kRed, 0.5f));
    Draw();
    // The top sample lies 0.1 below the upper edge of a rect 10 high, about 1% down the gradient,
    // so blue is only about 3 there. The middle mixes both colours in equal parts.
    PixelImage::Rgba top = At({0, 4.9f}), mid = At({0, 0}), bottom = At({0, -4.9f});
    EXPECT_GT(top.r, 245);
    EXPECT_LT(top.b, 10);
    EXPECT_GT(bottom.b, 245);
    EXPECT_NEAR(mid.r, 128, 4);
    EXPECT_NEAR(mid.b, 128, 4);
    EXPECT_TRUE(Near(At({8, 0}), 0, 255, 0));
    // An outline 0.5 wide around the edge at y 2 covers y 1.75..2.25, so both 1.95 and 2.15 fall
    // on it.
    EXPECT_TRUE(Near(At({8, 1.95f}), 255, 0, 0));  // on the edge: outline
    EXPECT_TRUE(Near(At({8, 2.15f}), 255, 0, 0));  // the outline straddles the edge
    s->tint = Color(1, 1, 1, 0.5f);
    Draw();
    PixelImage::Rgba faded = At({8, 0});
    // The tint multiplies alpha by 0.5, and half of 255 over black is about 128.
    EXPECT_NEAR(faded.g, 128, 4);
}

// Each kind has a point that must be filled and one that a cruder shape would wrongly fill, such
// as the hole of the ring or the notch of the polygon.
TEST_F(ShapeTest, EveryPrimitiveKindFillsItsInside) {
    struct Case {
        const char* what;
        ShapePrimitive p;
        Vec2 inside, outside;
    };
    // The rounded rect's corner arc is centred at (1.2, 0.2), so (1.95, 0.95) is 1.06 away,
    // outside the radius of 0.8 though inside the plain rect. The capsule is 1 wide, so its end
    // has radius 0.5 around (2, 0): (2.3, 0.45) is 0.54 away and stays empty. The pie has width 0,
    // which fills it to the centre. For the band arc, the outside point has the same radius as the
    // inside one but lies on the side not swept.
    const Case cases[] = {
        {"rounded rect", ShapePrimitive::MakeRoundedRect({0, 0}, {4, 2}, 0.8f, kRed), {1.8f, 0}, {1.95f, 0.95f}},
        {"ellipse", ShapePrimitive::MakeEllipse({0, 0}, {6, 2}, kRed), {2.8f, 0}, {0, 1.2f}},
        {"ring", ShapePrimitive::MakeRing({0, 0}, 3, 1, kRed), {2.5f, 0}, {0, 0}},
        {"pie", ShapePrimitive::MakeArc({0, 0}, 3, 0, 90, 0, kRed), {1, 1}, {-1, 1}},
        {"band arc", ShapePrimitive::MakeArc({0, 0}, 3, 90, 180, 0.5f, kRed), {-2.75f, 0}, {2.75f, 0}},
        {"concave polygon", ShapePrimitive::MakePolygon({{-2, -2}, {2, -2}, {2, 2}, {0, 0}, {-2, 2}}, kRed), {-1.5f, 1}, {0, 1.5f}},
        {"capsule", ShapePrimitive::MakeCapsule({-2, 0}, {2, 0}, 1, kRed), {2.3f, 0}, {2.3f, 0.45f}},
        {"polyline", ShapePrimitive::MakePolyline({{-2, 0}, {0, 2}, {2, 0}}, 0.5f, kRed), {1, 1}, {0, 0}},
        {"star", ShapePrimitive::MakeStar({0, 0}, 3, 1, 5, kRed), {0, 2.6f}, {0.9f, 1.9f}},
    };
    auto* s = AddShapes("k");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning replaces the whole list, so the previous shape is gone from the next frame.
        s->primitives = {c.p};
        Draw();
        EXPECT_TRUE(Near(At(c.inside), 255, 0, 0));
        EXPECT_TRUE(Near(At(c.outside), 0, 0, 0));
    }
}

TEST_F(ShapeTest, LineInWorldOrLocalSpaceWithWidthInWorldUnits) {
    Node* bow = scene->CreateNode("bow");
    bow->SetLocalPosition({3, 0, 0});
    auto* line = bow->AddComponent<LineRenderer>();
    line->SetWidth(0.5f);
    line->SetColor(kRed);
    line->SetPositions({{0, 0, 0}, {0, -4, 0}});
    // In world space the node's place at x 3 is ignored and the line runs down x 0.
    line->useWorldSpace = true;
    Draw();
    EXPECT_TRUE(Near(At({0, -2}), 255, 0, 0));
    // Half of the 0.5 width lies on each side, so 0.2 from the middle is covered and 0.35 is not.
    EXPECT_TRUE(Near(At({0.2f, -2}), 255, 0, 0));
    EXPECT_TRUE(Near(At({0.35f, -2}), 0, 0, 0));
    EXPECT_TRUE(Near(At({0, 0.2f}), 255, 0, 0));  // round cap
    EXPECT_TRUE(Near(At({3, -2}), 0, 0, 0));
    // The same points now count from the node, which moves the line to x 3.
    line->useWorldSpace = false;
    Draw();
    EXPECT_TRUE(Near(At({3, -2}), 255, 0, 0));
    EXPECT_TRUE(Near(At({0, -2}), 0, 0, 0));
    // A bent string of three points draws both legs.
    line->SetPositions({{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}});
    // The three points become world (3, 2), (1, 0) and (3, -2). The first two checks are the
    // middles of the legs, and (2.5, 0) lies in the open gap between them.
    Draw();
    EXPECT_TRUE(Near(At({2, 1}), 255, 0, 0));
    EXPECT_TRUE(Near(At({2, -1}), 255, 0, 0));
    EXPECT_TRUE(Near(At({1, 0}), 255, 0, 0));  // the bend
    EXPECT_TRUE(Near(At({2.5f, 0}), 0, 0, 0));
}

TEST_F(ShapeTest, ShapeArtFromJsonAndBadFilesAreLoggedNotFatal) {
    Log::SetEcho(false);
    Log::Clear();
    auto* art = scene->CreateNode("art")->AddComponent<ShapeArt>();
    // Loading succeeds although some entries are bad: each fault is logged and costs at most its
    // own entry.
    ASSERT_TRUE(art->LoadFromString(R"({ "primitives": [
        { "kind": "rect", "centre": [0, 0], "size": [4, 4], "gradient": ["#ff0000", "#ff0000"] },
        { "kind": "circle", "center": {"x": 5, "y": 0}, "radius": 1, "colour": "#00ff00", "name": "dot" },
        { "kind": "blob", "centre": [0, 0] },
        { "kind": "polygon", "points": [[0, 0], [1, 1]] },
        { "kind": "capsule", "points": [[-6, -1], [-6, 1]], "width": 0.5, "color": "not a colour" }
    ]})", "test art"));
    // Of five entries, the unknown kind and the two-point polygon are dropped. The capsule stays,
    // as a bad colour does not make a shape unusable.
    EXPECT_EQ(art->primitives.size(), 3u);
    EXPECT_TRUE(Log::Contains("unknown kind \"blob\""));
    EXPECT_TRUE(Log::Contains("polygon needs at least 3 points"));
    EXPECT_TRUE(Log::Contains("bad colour"));
    ASSERT_NE(art->Find("dot"), nullptr);
    Draw();
    // Both ends of the gradient are the same red, so the colour does not depend on the height
    // sampled.
    EXPECT_TRUE(Near(At({0, 0}), 255, 0, 0));
    // This circle also shows that "center" may be given as an object with x and y.
    EXPECT_TRUE(Near(At({5, 0}), 0, 255, 0));
    EXPECT_TRUE(Near(At({-6, 0}), 255, 255, 255));  // bad colour reads as white

    // Files: a good one, broken JSON, and a missing one.
    std::string dir = ::testing::TempDir();
    std::string good = dir + "/qv_art_good.json", bad = dir + "/qv_art_bad.json";
    // The temporary stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before Load reads it.
    std::ofstream(good) << R"({"primitives": [{"kind": "circle", "radius": 2, "colour": "#0000ff"}]})";
    std::ofstream(bad) << R"({"primitives": [ {"kind": "circle", )";
    ShapeArtLibrary::Clear();
    // The string load above logged its own faults; without this they could mix with the lines from
    // the files.
    Log::Clear();
    EXPECT_TRUE(art->Load(good));
    EXPECT_FALSE(art->Load(bad));
    EXPECT_TRUE(Log::Contains("not valid JSON"));
    EXPECT_FALSE(art->Load(dir + "/qv_art_missing.json"));
    EXPECT_TRUE(Log::Contains("cannot open"));
    // The good file had filled the list, so a failed load must empty it and not keep the old art.
    EXPECT_TRUE(art->primitives.empty());
    Draw();  // draws nothing, does not crash
    // The circle from the good file would have painted this point blue.
    EXPECT_TRUE(Near(At({0, 0}), 0, 0, 0));
    // Names resolve under content/art/.
    EXPECT_NE(ShapeArtLibrary::ResolvePath("cloud").find("/art/cloud.json"), std::string::npos);
    std::remove(good.c_str());
    std::remove(bad.c_str());
    // Echo was turned off for the expected errors; the setting would otherwise carry over into
    // later tests.
    Log::SetEcho(true);
}
