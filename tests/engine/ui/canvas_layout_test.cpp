/*
 * Follows interface elements from anchors, pivots and offsets to screen corners and on to the draw
 * list, comparing each stage with positions worked out by hand. Tests write the screen size or an
 * element's values and then ask for a result, which brings the layout up to date without running a
 * frame. Screen boxes have y up and draw-list boxes have y down. Later tests check that remembered
 * layouts give way to changed inputs and that an element finds its canvas and its combined
 * transform.
 */
#include <algorithm>
#include <cstring>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {

struct Box {
    float x0, y0, x1, y1;
};

// Axis-aligned bounds of the four corners, so it also works for turned elements, whose corners are
// not in a fixed order. Starting from the first corner avoids any need for sentinel values.
Box ScreenBox(const UIRect* r) {
    Vec2 c[4];
    r->GetScreenCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (auto& p : c) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

void ExpectBox(const Box& b, Box want, const char* what) {
    EXPECT_NEAR(b.x0, want.x0, 1e-3f) << what;
    EXPECT_NEAR(b.y0, want.y0, 1e-3f) << what;
    EXPECT_NEAR(b.x1, want.x1, 1e-3f) << what;
    EXPECT_NEAR(b.y1, want.y1, 1e-3f) << what;
}

// Pixel bounds of every vertex drawn (draw-list pixels, y down).
Box DrawnBox(const DrawList& dl) {
    // Starts inside out so that the first vertex sets all four sides; if nothing was drawn it
    // stays that way and fails any comparison. Going through the indices leaves out vertices that
    // no triangle uses.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i : dl.indices()) {
        Vec2 p = dl.vertices()[static_cast<size_t>(i)].pos;
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

}  // namespace

using CanvasLayoutTest = UIFixture;

TEST_F(CanvasLayoutTest, ScaleMatchesHeightOnWideScreensAndWidthOtherwise) {
    struct Case { int w, h; float scale; Vec2 size; };
    // The scale is the smaller of width / 1280 and height / 720, and the canvas size is the screen
    // divided by it. For 2960 x 1440 the ratios are 2.3125 and 2, giving 1480 x 720; for 1024 x
    // 768 they are 0.8 and 1.067, giving 1280 x 960.
    const Case cases[] = {{1280, 720, 1.f, {1280, 720}},
                          {2560, 1440, 2.f, {1280, 720}},
                          {2960, 1440, 2.f, {1480, 720}},   // wider than 16:9: height matches
                          {1024, 768, 0.8f, {1280, 960}}};  // narrower: width matches
    for (const auto& c : cases) {
        Screen::width = c.w;
        Screen::height = c.h;
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas->size().x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(canvas->size().y, c.size.y) << c.w << "x" << c.h;
    }
}

TEST_F(CanvasLayoutTest, AnchorsPivotAndSizeFollowTheScreen) {
    UIRect* centre = Element("Centre", {100, 50}, {200, 80});
    UIRect* corner = Element("Corner", {-20, -20}, {100, 50});
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetPivot({1, 1});
    UIRect* panel = Element("Panel", {0, 0}, {0, 0});
    panel->Stretch(10);
    UIRect* inner = Element("Inner", {5, 5}, {10, 10}, panel->node());
    inner->SetAnchors({0, 0}, {0, 0});
    inner->SetPivot({0, 0});
    UIRect* span = Element("Span", {0, 0}, {20, 40});
    span->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});

    // The centre is (640, 360); adding (100, 50) gives (740, 410), and half of 200 x 80 to each
    // side gives 640 to 840 and 370 to 450.
    ExpectBox(ScreenBox(centre), {640, 370, 840, 450}, "centre at 1280x720");
    // Pivot and anchor are both the top-right corner, so the box's own corner lies at (1280 - 20,
    // 720 - 20) and it extends left and down from there.
    ExpectBox(ScreenBox(corner), {1160, 650, 1260, 700}, "top-right corner at 1280x720");
    ExpectBox(ScreenBox(panel), {10, 10, 1270, 710}, "stretched panel");
    // Measured from the panel's corner at (10, 10), not from the canvas, so 10 + 5 = 15.
    ExpectBox(ScreenBox(inner), {15, 15, 25, 25}, "child of the panel");
    EXPECT_FLOAT_EQ(span->size().x, 660.f) << "anchor span 640 plus sizeDelta 20";

    Screen::width = 2960;  // canvas 1480 x 720 at scale 2
    Screen::height = 1440;
    // In canvas units the centre is now (740, 360), so the box runs from 740 to 940 and 370 to
    // 450; scale 2 doubles that.
    ExpectBox(ScreenBox(centre), {1480, 740, 1880, 900}, "centre at 2960x1440");
    ExpectBox(ScreenBox(corner), {2720, 1300, 2920, 1400}, "corner keeps its margin");
    ExpectBox(ScreenBox(panel), {20, 20, 2940, 1420}, "panel stretches");

    Screen::width = 1024;  // canvas 1280 x 960 at scale 0.8
    Screen::height = 768;
    ExpectBox(ScreenBox(panel), {8, 8, 1016, 760}, "panel at 1024x768");
    // The size stays in canvas units: 960 less 10 at either end, while the pixel height above is
    // 752.
    EXPECT_FLOAT_EQ(panel->size().y, 940.f);
}

TEST_F(CanvasLayoutTest, NodePositionAndAnchoredPositionStayInStep) {
    UIRect* r = Element("Badge", {30, 0}, {50, 50});
    r->SetAnchors({0, 0.5f}, {0, 0.5f});
    // The calls to rect() are what bring the two positions into step, so one is needed between a
    // change and reading the other side.
    r->rect();  // lay out
    EXPECT_FLOAT_EQ(r->node()->localPosition().x, 30.f) << "pivot place in the canvas: anchor x 0 plus 30";
    EXPECT_FLOAT_EQ(r->node()->localPosition().y, 360.f);

    // A tween moving the node moves the element and is read back as anchoredPosition.
    r->node()->SetLocalPositionX(80);
    r->rect();
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, 80.f);

    // Code setting anchoredPosition wins over the node's old position.
    r->SetAnchoredPosition({10, -10});
    r->rect();
    EXPECT_FLOAT_EQ(r->node()->localPosition().x, 10.f);
    EXPECT_FLOAT_EQ(r->node()->localPosition().y, 350.f);

    // A screen change keeps anchoredPosition and moves the node with its anchor.
    Screen::width = 1024;
    Screen::height = 768;
    r->rect();
    EXPECT_FLOAT_EQ(r->anchoredPosition().y, -10.f);
    EXPECT_FLOAT_EQ(r->node()->localPosition().y, 470.f);  // half of 960, minus 10
}

TEST_F(CanvasLayoutTest, RotationAndScaleApplyAboutThePivot) {
    UIRect* r = Element("Spin", {0, 0}, {100, 50});
    r->node()->SetLocalRotation(90);
    r->node()->SetLocalScale({2, 2, 1});
    // Turned, the box is 50 x 100; doubled, it is 100 x 200 around (640, 360), hence 590 to 690
    // and 260 to 460.
    ExpectBox(ScreenBox(r), {590, 260, 690, 460}, "100 x 50 turned upright and doubled");
    EXPECT_NEAR(r->screenCenter().x, 640.f, 1e-3f);
    // This point is 90 above the centre. Without the turn the doubled box would reach just 50 up,
    // so the hit depends on the rotation; the next point, 80 to the right, is the reverse case.
    EXPECT_TRUE(r->ContainsScreenPoint({640, 450}));
    EXPECT_FALSE(r->ContainsScreenPoint({720, 360})) << "outside once turned";
}

TEST_F(CanvasLayoutTest, DrawsInTreeOrderInTargetPixelsWithGroupAlpha) {
    Screen::width = 2560;
    Screen::height = 1440;
    UIRect* back = Element("Back", {0, 0}, {200, 100});
    back->node()->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    UIRect* front = Element("Front", {0, 0}, {20, 20});
    front->node()->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    auto* label = front->node()->AddComponent<Text>();
    label->text = "Play";
    label->fontSize = 28;

    DrawList dl;
    RenderContext ctx;
    ctx.targetWidth = 2560;
    ctx.targetHeight = 1440;
    canvas->Draw(dl, ctx);
    // The screen is twice the reference size, so 200 x 100 becomes 400 x 200 pixels around (1280,
    // 720). Text is kept in a separate list and does not widen this box.
    ExpectBox(DrawnBox(dl), {1080, 620, 1480, 820}, "200 x 100 at scale 2 around the centre");
    // The red back panel's vertices come first: painter's order is tree order.
    ASSERT_FALSE(dl.vertices().empty());
    EXPECT_EQ(dl.vertices().front().color, Color(1, 0, 0, 1));
    EXPECT_EQ(dl.vertices().back().color, Color(0, 0, 1, 1));
    ASSERT_EQ(dl.texts().size(), 1u);
    EXPECT_FLOAT_EQ(dl.texts()[0].sizePx, 56.f) << "font size in canvas units scales with the canvas";
    EXPECT_NEAR(dl.texts()[0].pos.x, 1280.f, 1e-3f);
    EXPECT_NEAR(dl.texts()[0].pos.y, 720.f, 1e-3f);

    // A screenshot at half the size gets the same picture scaled.
    dl.Clear();
    // Screen still says 2560 x 1440. The output follows the context's target size instead, so 400
    // x 200 screen pixels become 200 x 100 around (640, 360).
    ctx.targetWidth = 1280;
    ctx.targetHeight = 720;
    canvas->Draw(dl, ctx);
    ExpectBox(DrawnBox(dl), {540, 310, 740, 410}, "half-size target");

    // A group's alpha multiplies what is drawn below it; at 0 nothing is drawn.
    auto* group = back->node()->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    dl.Clear();
    canvas->Draw(dl, ctx);
    EXPECT_FLOAT_EQ(dl.vertices().front().color.a, 0.5f);
    group->alpha = 0.f;
    // The group sits on the back element and does not cover its sibling, whose triangles would
    // otherwise still be counted.
    front->node()->SetActive(false);
    dl.Clear();
    canvas->Draw(dl, ctx);
    EXPECT_EQ(dl.triangleCount(), 0);
}

TEST_F(CanvasLayoutTest, MaskClipsToItsRectInPixels) {
    UIRect* view = Element("View", {0, 0}, {400, 100});
    view->node()->AddComponent<RectMask>();
    UIRect* wide = Element("Wide", {0, 0}, {1000, 50}, view->node());
    wide->node()->AddComponent<Image>();
    DrawList dl;
    RenderContext ctx;
    canvas->Draw(dl, ctx);
    const auto& cmds = dl.commands();
    // At least a push, the child's drawing and a pop. With the push first and the pop last, the
    // child is enclosed by the clip.
    ASSERT_GE(cmds.size(), 3u);
    EXPECT_EQ(cmds.front().kind, DrawList::Command::Kind::PushClip);
    EXPECT_EQ(cmds.back().kind, DrawList::Command::Kind::PopClip);
    const DrawRect& c = cmds.front().clip;
    // The clip is the mask's own 400 x 100 around (640, 360), whatever the width of the child: 640
    // - 200 = 440 and 360 - 50 = 310.
    EXPECT_FLOAT_EQ(c.x, 440.f);
    EXPECT_FLOAT_EQ(c.y, 310.f);
    EXPECT_FLOAT_EQ(c.w, 400.f);
    EXPECT_FLOAT_EQ(c.h, 100.f);
}

// An element laid out once and then changed must land exactly where an element built with the
// new values lands on its first layout: the remembered step may never answer for old inputs.
TEST_F(CanvasLayoutTest, RelayoutAfterAChangeMatchesAFreshElement) {
    // The starting values are uneven so that mixed-up axes or anchors change the result. In the
    // 500 x 300 parent the width is 0.4 * 500 + 33.3 = 233.3 and the height 0.6 * 300 - 21 = 159,
    // so a negative size delta is covered too.
    struct Setup {
        Vec2 anchorMin{0.2f, 0.3f}, anchorMax{0.6f, 0.9f}, pivot{0.25f, 0.75f}, pos{13.5f, -7.25f}, size{33.3f, -21.f};
        void To(UIRect* r) const {
            r->SetAnchors(anchorMin, anchorMax);
            r->SetPivot(pivot);
            r->SetAnchoredPosition(pos);
            r->SetSizeDelta(size);
        }
    };
    struct Case {
        const char* what;
        // Edits the setup rather than the element, so the old and the fresh element receive the
        // same values. The last two cases leave the setup alone and change the surroundings.
        void (*change)(Setup&, UIRect* parent);
    };
    const Case cases[] = {
        {"anchorMin", [](Setup& s, UIRect*) { s.anchorMin = {0.1f, 0.05f}; }},
        {"anchorMax", [](Setup& s, UIRect*) { s.anchorMax = {0.95f, 0.4f}; }},
        {"pivot", [](Setup& s, UIRect*) { s.pivot = {1.f, 0.f}; }},
        {"anchoredPosition", [](Setup& s, UIRect*) { s.pos = {-101.f, 55.5f}; }},
        {"sizeDelta", [](Setup& s, UIRect*) { s.size = {7.f, 90.f}; }},
        {"parent resized", [](Setup&, UIRect* parent) { parent->SetSizeDelta({333.f, 177.f}); }},
        {"screen resized", [](Setup&, UIRect*) { Screen::width = 1024; Screen::height = 768; }},
    };
    for (const Case& c : cases) {
        // The screen case leaves another size behind, so the reference size is restored for each
        // round.
        Screen::width = 1280;
        Screen::height = 720;
        UIRect* parent = Element("Parent", {20, 10}, {500, 300});
        Setup s;
        UIRect* old = Element("Old", {}, {}, parent->node());
        s.To(old);
        old->rect();
        old->rect();  // the second layout is the remembered one
        c.change(s, parent);
        s.To(old);
        UIRect* fresh = Element("Fresh", {}, {}, parent->node());
        s.To(fresh);
        LayoutRect a = old->rect(), b = fresh->rect();
        // Compared exactly, without a tolerance: the remembered route has to give the same floats
        // as a first layout.
        EXPECT_EQ(a.x, b.x) << c.what;
        EXPECT_EQ(a.y, b.y) << c.what;
        EXPECT_EQ(a.w, b.w) << c.what;
        EXPECT_EQ(a.h, b.h) << c.what;
        EXPECT_EQ(old->node()->localPosition(), fresh->node()->localPosition()) << c.what;
        scene->DestroyImmediate(parent->node());
    }

    // Moving the node between two layouts that are otherwise alike is read back, every time.
    UIRect* r = Element("Moved", {5, 5}, {10, 10});
    // The repeated 100 checks that writing an unchanged position is also read back correctly.
    // Subtracting 640 is right even though the last case left a 1024 x 768 screen, since the
    // canvas is then still 1280 wide.
    for (float x : {100.f, 100.f, 250.f}) {
        r->rect();
        r->node()->SetLocalPositionX(x);
        r->rect();
        EXPECT_FLOAT_EQ(r->anchoredPosition().x, x - 640.f);
        EXPECT_FLOAT_EQ(r->node()->localPosition().x, x);
    }
}

TEST_F(CanvasLayoutTest, ResolveFindsTheNearestCanvasAndComposesTheChain) {
    UIRect* outer = Element("Outer", {100, 50}, {600, 400});
    outer->node()->SetLocalRotation(90);
    UIRect* mid = Element("Mid", {20, 0}, {300, 200}, outer->node());
    mid->node()->SetLocalScale({2, 0.5f, 1});
    UIRect* leaf = Element("Leaf", {0, 10}, {50, 50}, mid->node());
    UIResolved r;
    ASSERT_TRUE(ResolveUI(leaf->node(), r));
    EXPECT_EQ(r.canvas, canvas);
    // Built after ResolveUI, because laying out the chain sets the node positions that LocalMatrix
    // uses. The factors must start at the identity and go from outermost to innermost to match bit
    // for bit.
    Mat2D want = Mat2D{} * outer->node()->LocalMatrix() * mid->node()->LocalMatrix() * leaf->node()->LocalMatrix();
    EXPECT_EQ(std::memcmp(&r.toCanvas, &want, sizeof want), 0) << "outermost first";
    // The rect is in the element's own units; the parent's scale of 2 appears in the matrix, not
    // here.
    EXPECT_FLOAT_EQ(r.rect.w, 50.f);
    EXPECT_FLOAT_EQ(leaf->node()->localPosition().y, 10.f) << "the chain was laid out";

    // Below a nested canvas, the nested one is the canvas.
    Node* inner = mid->node()->CreateChild("InnerCanvas");
    auto* innerCanvas = inner->AddComponent<Canvas>();
    UIRect* deep = Element("Deep", {0, 0}, {10, 10}, inner);
    ASSERT_TRUE(ResolveUI(deep->node(), r));
    EXPECT_EQ(r.canvas, innerCanvas);
    EXPECT_EQ(deep->canvas(), innerCanvas);

    // No canvas above: laid out against an empty rect, and said so.
    Node* loose = scene->CreateNode("Loose");
    auto* looseRect = loose->AddComponent<UIRect>();
    looseRect->SetAnchoredPosition({7, 8});
    // r still holds the nested canvas from the call above, so the null check below also shows that
    // a failed search clears it. With an empty parent rect the anchor adds nothing, and x is
    // simply 7.
    EXPECT_FALSE(ResolveUI(looseRect->node(), r));
    EXPECT_EQ(r.canvas, nullptr);
    EXPECT_FLOAT_EQ(loose->localPosition().x, 7.f);
    EXPECT_FALSE(ResolveUI(nullptr, r));
}
