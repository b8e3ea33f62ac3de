/*
 * Drives a horizontal strip of ten buttons with simulated fingers and checks where its content
 * comes to rest and which cells are clicked. The fixture builds the strip and runs one frame; the
 * tests then press, move and release through its helpers, or set the position directly, and read
 * the content position. That position is 0 at the start and grows more negative towards the end,
 * while the normalized one runs from 0 to 1 over the same range.
 */
#include <cmath>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {
// Turns an offset from the screen centre into a screen point, so the viewport reaches from x -300
// to 300 in these terms.
Vec2 At(float x, float y) { return {640 + x, 360 + y}; }

// A 600-wide strip of ten 200-wide cells (content 2000 wide: x runs from 0 down to -1400).
struct ScrollStripTest : UIFixture {
    ScrollStrip* strip = nullptr;
    std::vector<Button*> cells;
    std::vector<int> clicks;

    void SetUp() override {
        UIFixture::SetUp();
        UIRect* view = Element("Strip", {0, 0}, {600, 200});
        view->node()->AddComponent<Image>()->color = Color::Clear();  // catches drags between cells
        strip = view->node()->AddComponent<ScrollStrip>();
        // Sized before the listeners are added, because they index into it.
        clicks.assign(10, 0);
        for (int i = 0; i < 10; ++i) {
            Button* b = MakeButton(("Cell" + std::to_string(i)).c_str(), {0, 0}, {200, 180}, strip->contentNode());
            // The index is captured by value; by reference, each listener would refer to a loop
            // variable that is gone by the time of the click.
            b->onClick.AddListener([this, i] { ++clicks[static_cast<size_t>(i)]; });
            cells.push_back(b);
        }
        Step();
    }
    // Leaves the finger down, so a test can look at the strip in mid-drag and must call Up itself.
    // The moves are equal parts of the way: -90 in 3 steps goes to -30, -60 and -90.
    void Drag(Vec2 from, Vec2 by, int steps) {
        Down(0, from);
        for (int s = 1; s <= steps; ++s) Move(0, from + by * (static_cast<float>(s) / static_cast<float>(steps)));
    }
    void Settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Step();
    }
};
}  // namespace

TEST_F(ScrollStripTest, CellsAreLaidOutLeftToRightInsideTheViewport) {
    EXPECT_EQ(strip->cellCount(), 10);
    EXPECT_FLOAT_EQ(strip->contentPosition(), 0.f);
    // The first cell's left edge is the viewport's left edge (screen x 340).
    Vec2 c[4];
    cells[0]->node()->GetComponent<UIRect>()->GetScreenCorners(c);
    EXPECT_NEAR(c[0].x, 340.f, 1e-3f);
    cells[3]->node()->GetComponent<UIRect>()->GetScreenCorners(c);
    // 340 + 3 * 200 = 940, which is also the viewport's right edge, so cell 3 starts just out of
    // view.
    EXPECT_NEAR(c[0].x, 940.f, 1e-3f);
    // Cells past the right edge are clipped away from touches.
    EXPECT_EQ(UIEventSystem::Raycast(At(250, 0)), cells[2]->graphic());
    // Screen x 990 is inside cell 3's rect (940 to 1140) but outside the viewport.
    EXPECT_NE(UIEventSystem::Raycast(At(350, 0)), cells[3]->graphic());
}

TEST_F(ScrollStripTest, DragScrollsThenGlidesAndStops) {
    Drag(At(0, 0), {-90, 0}, 3);
    EXPECT_NEAR(strip->contentPosition(), -90.f, 1e-3f) << "the content follows the finger exactly";
    Up(0, At(-90, 0));
    // Read straight after the release, before any settling: the content is already past the -90
    // where the finger let go.
    EXPECT_LT(strip->contentPosition(), -100.f) << "released, it keeps going";
    Settle(4);
    float rest = strip->contentPosition();
    EXPECT_LT(rest, -150.f);
    EXPECT_GE(rest, -1400.f);
    EXPECT_EQ(strip->velocity, 0.f);
    EXPECT_FALSE(strip->isDragging());
    for (int c : clicks) EXPECT_EQ(c, 0) << "a drag that started on a cell is not a click";
}

TEST_F(ScrollStripTest, PulledPastAnEndItStretchesAndSpringsBack) {
    Drag(At(-200, 0), {200, 0}, 4);
    float stretched = strip->contentPosition();
    EXPECT_GT(stretched, 20.f);
    EXPECT_LT(stretched, 200.f) << "the pull past the end gives less than the finger moved";
    Up(0, At(0, 0));
    Settle(1);
    EXPECT_NEAR(strip->contentPosition(), 0.f, 0.01f);

    // The finger ends 1900 to the left, but the content can go only to -1400; the 500 beyond that
    // are a stretch and count for less.
    Drag(At(250, 0), {-1900, 0}, 10);  // far past the right end
    EXPECT_GT(strip->contentPosition(), -1900.f);
    Up(0, At(-1650, 0));
    Settle(2);
    EXPECT_NEAR(strip->contentPosition(), -1400.f, 0.01f);

    strip->movementType = ScrollStrip::Movement::Clamped;
    // Back to the start, so the same pull to the right meets the end at once.
    strip->SetContentPosition(0);
    Drag(At(-200, 0), {200, 0}, 4);
    EXPECT_FLOAT_EQ(strip->contentPosition(), 0.f) << "clamped: no stretch at all";
    Up(0, At(0, 0));
}

TEST_F(ScrollStripTest, NormalizedPositionAndScrollToCell) {
    strip->SetHorizontalNormalizedPosition(0.5f);
    // Half of the 1400 range.
    EXPECT_NEAR(strip->contentPosition(), -700.f, 1e-3f);
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), 0.5f, 1e-5f);
    strip->ScrollToCell(3);
    EXPECT_NEAR(strip->contentPosition(), -600.f, 1e-3f);
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), 600.f / 1400.f, 1e-5f);
    strip->ScrollToCell(9);
    // Cell 9 starts at 1800, which would need -1800; the end stops it at -1400.
    EXPECT_NEAR(strip->contentPosition(), -1400.f, 1e-3f) << "as far as the end allows";
    strip->ScrollToCell(42);  // no such cell: nothing moves
    EXPECT_NEAR(strip->contentPosition(), -1400.f, 1e-3f);
    Step();
    EXPECT_NEAR(strip->contentPosition(), -1400.f, 1e-3f) << "a scrolled position rests";

    // A strip whose cells all fit reads 0 and stays at the start.
    for (int i = 3; i < 10; ++i) cells[static_cast<size_t>(i)]->node()->SetActive(false);
    // Three cells of 200 fill the 600 viewport exactly, so the range is zero and dividing by it
    // has to be avoided. No frame passes after the cells are hidden.
    strip->SetHorizontalNormalizedPosition(1.f);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), 0.f);
    EXPECT_FLOAT_EQ(strip->contentPosition(), 0.f);
}

TEST_F(ScrollStripTest, TapOnACellClicksItWhereverTheStripIs) {
    Tap(At(-200, 0));  // cell 0 (its centre is 100 right of the viewport's left edge)
    EXPECT_EQ(clicks[0], 1);
    strip->ScrollToCell(5);
    Step();
    Tap(At(-200, 0));
    // The content is at -1000, so cell 5 now lies where cell 0 was and the same tap reaches it.
    EXPECT_EQ(clicks[5], 1);
    EXPECT_EQ(clicks[0], 1);

    std::vector<float> changes;
    strip->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
    Drag(At(0, 0), {-60, 0}, 2);
    ASSERT_FALSE(changes.empty()) << "the game hears the first change of a drag";
    // The drag starts at 1000 / 1400 and moves 60 further, to about 1060 / 1400.
    EXPECT_GT(changes.back(), 1000.f / 1400.f);
    Up(0, At(-60, 0));

    // Switched off (during a spin), it neither scrolls nor glides.
    strip->SetEnabled(false);
    // Taken just after the release above, so speed left over from that drag must not move the
    // content either.
    float before = strip->contentPosition();
    Drag(At(0, 0), {-200, 0}, 4);
    Up(0, At(-200, 0));
    EXPECT_FLOAT_EQ(strip->contentPosition(), before);
}
