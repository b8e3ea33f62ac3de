/*
 * Asks the event system what lies under given screen points and checks order, filters, transforms
 * and masks, then whether fingers and the mouse count as being over the interface. The raycast
 * tests change nodes or components and query again at once, with no frame in between. The pointer
 * tests send touches or a mouse event first, since those answers depend on input state.
 */
#include <SDL2/SDL_events.h>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {
// Screen point of a reference-canvas point given from the centre (1280 x 720 screen).
Vec2 At(float x, float y) { return {640 + x, 360 + y}; }
}  // namespace

using HitTest = UIFixture;

TEST_F(HitTest, TopmostTargetWinsAcrossSiblingsAndCanvases) {
    UIRect* panel = Element("Panel", {0, 0}, {400, 400});
    auto* panelImg = panel->node()->AddComponent<Image>();
    Button* button = MakeButton("Button", {0, 0}, {100, 100}, panel->node());
    EXPECT_EQ(UIEventSystem::Raycast(At(0, 0)), button->graphic()) << "the later child is on top";
    // 150 is beyond the button's half width of 50 but within the panel's 200; 300 is outside both.
    EXPECT_EQ(UIEventSystem::Raycast(At(150, 0)), panelImg);
    EXPECT_EQ(UIEventSystem::Raycast(At(300, 0)), nullptr);

    std::vector<Graphic*> hits;
    // The hits come back front to back, so the first agrees with what Raycast returns.
    UIEventSystem::RaycastAll(At(0, 0), hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], button->graphic());
    EXPECT_EQ(hits[1], panelImg);

    // A canvas with a higher order in the layer is above, whatever the tree order.
    auto* overlay = scene->CreateNode("Overlay")->AddComponent<Canvas>();
    overlay->sortingOrder = 5;
    auto* cover = overlay->node()->CreateChild("Cover");
    cover->AddComponent<UIRect>()->Stretch();
    auto* coverImg = cover->AddComponent<Image>();
    EXPECT_EQ(UIEventSystem::Raycast(At(0, 0)), coverImg);
    overlay->sortingOrder = -5;
    EXPECT_EQ(UIEventSystem::Raycast(At(0, 0)), button->graphic());
}

TEST_F(HitTest, OnlyActiveUnblockedRaycastTargetsCount) {
    Button* button = MakeButton("Button", {0, 0}, {100, 100});
    // The label and the decoration below come after the button in the tree and cover it, so either
    // would win if it counted as a target.
    UIRect* label = Element("Label", {0, 0}, {100, 100});
    label->node()->AddComponent<Text>()->text = "Over the button";  // texts are not targets by default
    EXPECT_EQ(UIEventSystem::Raycast(At(0, 0)), button->graphic());

    UIRect* deco = Element("Deco", {0, 0}, {100, 100});
    deco->node()->AddComponent<Image>()->SetRaycastTarget(false);
    EXPECT_EQ(UIEventSystem::Raycast(At(0, 0)), button->graphic()) << "a non-raycast image is looked through";

    button->node()->SetActive(false);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 0)));
    button->node()->SetActive(true);
    button->graphic()->SetEnabled(false);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 0))) << "a disabled image is not hit";
    // Switched back on so that the group checks below start from a button that can be hit.
    button->graphic()->SetEnabled(true);

    auto* group = canvas->node()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 0))) << "a fading panel lets touches through";
    group->SetBlocksRaycasts(true);
    // The two group flags are separate: blocking raycasts decides whether the touch is taken,
    // interactable whether anything responds to it.
    group->SetInteractable(false);
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI(At(0, 0))) << "not interactable still takes the touch";

    canvas->SetEnabled(false);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 0)));
}

TEST_F(HitTest, RotatedAndScaledButtonIsHitWhereItIsDrawn) {
    Button* b = MakeButton("Long", {0, 0}, {200, 40});
    b->node()->SetLocalRotation(90);  // now 40 wide, 200 tall
    // Turned, the button reaches 100 up and 20 sideways, so 90 hits vertically and misses
    // horizontally. Unturned it would be the other way round.
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI(At(0, 90)));
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(90, 0)));
    b->node()->SetLocalScale({1.5f, 1.5f, 1});  // 60 wide, 300 tall
    // After scaling, the half sizes are 30 and 150: (25, 140) lies just inside and a height of 160
    // just outside.
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI(At(25, 140)));
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 160)));
    // A zero scale has no inverse, so a screen point cannot be mapped back into the rect; the
    // answer must be a plain miss.
    b->node()->SetLocalScale({0, 0, 1});  // a pop-in tween's first frame
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(0, 0)));
}

TEST_F(HitTest, MaskHidesWhatIsScrolledOutOfView) {
    UIRect* view = Element("View", {0, 0}, {200, 100});
    view->node()->AddComponent<RectMask>();
    Button* cell = MakeButton("Cell", {100, 0}, {100, 100}, view->node());  // half inside
    // The viewport ends at x = 100 and the cell spans 50 to 150, so 90 is in both while 125 is in
    // the cell alone.
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI(At(90, 0)));
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(At(125, 0))) << "the part outside the viewport";
    view->node()->GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(UIEventSystem::Raycast(At(125, 0)), cell->graphic()) << "unmasked, all of it is hit";
}

TEST_F(HitTest, PointerOverGameObjectFollowsEachFinger) {
    MakeButton("Heal", {-500, 300}, {100, 60});
    // Both fingers stay down through the checks: the first is on the button, the second over empty
    // space.
    Down(0, At(-500, 300));
    Down(1, At(300, 0));
    EXPECT_TRUE(UIEventSystem::IsPointerOverGameObject(0));
    EXPECT_FALSE(UIEventSystem::IsPointerOverGameObject(1));
    EXPECT_FALSE(UIEventSystem::IsPointerOverGameObject(7)) << "no such finger";
    EXPECT_TRUE(UIEventSystem::IsPointerOverGameObject()) << "some touch is over the interface";
    Move(0, At(0, 0));
    EXPECT_FALSE(UIEventSystem::IsPointerOverGameObject(0)) << "it follows the finger's current point";
}

TEST_F(HitTest, WithoutTouchesOnlyARealCursorCounts) {
    // The button covers the top-left 80 x 80 pixels, including the window's origin, so a cursor
    // position left at zero would wrongly count.
    MakeButton("Corner", {-600, 320}, {80, 80});  // where a cursor that never moved would sit
    Step();
    EXPECT_FALSE(UIEventSystem::IsPointerOverGameObject()) << "headless: no cursor, no touch";
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    // With y counted from the top, (40, 40) is (40, 680) on the screen, which is the button's
    // centre.
    e.motion.x = 40;  // window = screen here; y down
    e.motion.y = 40;
    Input::HandleEvent(e);
    Step();
    EXPECT_TRUE(UIEventSystem::IsPointerOverGameObject());
}
