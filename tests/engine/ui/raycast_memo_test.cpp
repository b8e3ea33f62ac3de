// The canvas keeps a hit list between hit tests, made anew when the interface-changed stamp moves;
// whatever changes between two tests, the kept list must give exactly the hits (and order) of the
// plain walk.
#include <functional>
#include <string>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {

// The shared tree for all the tests below. On a 1280 x 720 screen the panel is centred at (540,
// 360) and covers x 240 to 840 and y 160 to 560; the positions of its children count from that
// centre. The tests change this tree in place and build on the state left by the change before, so
// a different size or position here alters what their fixed screen points land on.
struct RaycastMemoTest : UIFixture {
    UIRect* panel = nullptr;
    UIRect* strip = nullptr;
    // Kept as nodes and not as buttons, because the tests take components off them, give them new
    // parents and compare them with the node under a finger.
    Node* cells[3] = {};
    Button* play = nullptr;
    Button* quit = nullptr;
    CanvasGroup* group = nullptr;
    Node* side = nullptr;

    void SetUp() override {
        UIFixture::SetUp();
        panel = Element("Panel", {-100, 0}, {600, 400});
        panel->node()->AddComponent<Image>();
        group = panel->node()->AddComponent<CanvasGroup>();
        play = MakeButton("Play", {-150, 100}, {200, 80}, panel->node());
        quit = MakeButton("Quit", {150, 100}, {200, 80}, panel->node());
        quit->node()->CreateChild("Badge")->AddComponent<Image>();  // no rect: fills its parent
        strip = Element("Strip", {0, -100}, {400, 120}, panel->node());
        strip->node()->AddComponent<RectMask>();
        for (int i = 0; i < 3; ++i) {
            // The centres fall at -150, 30 and 210, each cell 160 wide, in a strip that reaches
            // from -200 to 200. Cell 0 (-230 to -70) and cell 2 (130 to 290) stick out past the
            // mask, while cell 1 (-50 to 110) lies wholly inside, so both clipped and whole
            // targets are tested.
            Button* cell = MakeButton(("Cell" + std::to_string(i)).c_str(), {-150.f + 180.f * static_cast<float>(i), 0},
                                      {160, 100}, strip->node());
            cells[i] = cell->node();
        }
        // Stands clear of the panel, from x 990 to 1190, so hits there depend on this node's own
        // components.
        side = Element("Side", {450, 0}, {200, 600})->node();
        side->AddComponent<Image>();
        // With this group on it the image gives no hits. Removing the group later must make hits
        // appear in a place where the kept list had none.
        side->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    }

    // Compares the remembered walk with the plain one over a grid of screen points.
    void ExpectSameHits(const std::string& what) {
        // The grid has 33 columns and 25 rows, 825 points, and stays the same when a change alters
        // the screen size.
        std::vector<Graphic*> remembered, plain;
        for (float x = 0; x <= 1280; x += 40)
            for (float y = 0; y <= 720; y += 30) {
                // Both lists start empty at each point, so the comparison covers the hits of that
                // point alone.
                remembered.clear();
                plain.clear();
                // The remembered walk is asked first, so at the first point after a change it
                // meets the tree before the plain walk has been over it.
                canvas->RaycastAll({x, y}, remembered);
                canvas->RaycastAllUncached({x, y}, plain);
                // Comparing the vectors checks which graphics were hit and their order too. A
                // failed ASSERT leaves only this method, so a caller has to look at
                // HasFatalFailure itself to stop.
                ASSERT_EQ(remembered, plain) << what << " at " << x << ", " << y;
            }
    }
};

}  // namespace

// The changes pile up: each starts from the tree the one before it left, and several undo or
// depend on an earlier one, so their order matters. The rect taken off cell 2, for instance, must
// come before the node itself is destroyed.
TEST_F(RaycastMemoTest, RememberedWalkMatchesThePlainWalkThroughEveryChange) {
    ExpectSameHits("as built");
    // Nothing has changed since the first pass, so this one runs on the list already kept and
    // shows that reusing it gives the same hits.
    ExpectSameHits("again, all remembered");
    // A change that the plain walk sees must be seen at the very next hit test.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a node moved by a tween", [&] { play->node()->SetLocalPositionX(play->node()->localPosition().x + 37); }},
        {"anchoredPosition set", [&] { quit->node()->GetComponent<UIRect>()->SetAnchoredPosition({120, -40}); }},
        {"a parent turned", [&] { panel->node()->SetLocalRotation(30); }},
        {"a parent scaled", [&] { panel->node()->SetLocalScale({0.5f, 1.25f, 1}); }},
        {"scaled to nothing", [&] { panel->node()->SetLocalScale({0, 0, 1}); }},
        {"back to normal", [&] { panel->node()->SetLocalScale({1, 1, 1}); panel->node()->SetLocalRotation(0); }},
        {"parent resized", [&] { panel->SetSizeDelta({800, 500}); }},
        {"strip scrolled",
         [&] {
             // Cell 0 goes from -150 to -270 and now covers screen x 190 to 350. The mask starts
             // at 340, so just a strip 10 wide is left of it, between the grid columns at 320 and
             // 360.
             auto* r = cells[0]->GetComponent<UIRect>();
             r->SetAnchoredPosition(r->anchoredPosition() - Vec2{120, 0});
         }},
        {"a subtree hidden", [&] { quit->node()->SetActive(false); }},
        {"shown again", [&] { quit->node()->SetActive(true); }},
        {"graphic disabled", [&] { play->graphic()->SetEnabled(false); }},
        {"graphic enabled", [&] { play->graphic()->SetEnabled(true); }},
        {"not a raycast target", [&] { play->graphic()->SetRaycastTarget(false); }},
        {"a target again", [&] { play->graphic()->SetRaycastTarget(true); }},
        {"group faded out (drawing only)", [&] { group->alpha = 0.f; }},
        {"group lets touches through", [&] { group->SetBlocksRaycasts(false); }},
        {"a child group ignores it", [&] { quit->node()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }},
        {"group switched off", [&] { group->SetEnabled(false); }},
        {"group on and blocking", [&] { group->SetEnabled(true); group->SetBlocksRaycasts(true); }},
        {"mask switched off", [&] { strip->node()->GetComponent<RectMask>()->SetEnabled(false); }},
        {"mask on", [&] { strip->node()->GetComponent<RectMask>()->SetEnabled(true); }},
        {"a second graphic on a node", [&] { cells[1]->AddComponent<Text>()->SetRaycastTarget(true); }},
        {"first graphic destroyed", [&] { scene->Destroy(cells[1]->GetComponent<Image>()); }},
        {"destroy carried out", [&] { Step(); }},
        {"rect removed", [&] { scene->Destroy(cells[2]->GetComponent<UIRect>()); Step(); }},
        {"a component swapped for another, as many as before",
         [&] {
             // No hit test runs between the removal and the addition. The kept list therefore sees
             // the node before and after with the same number of components, and a check that
             // merely counted them would miss the swap.
             scene->Destroy(side->GetComponent<CanvasGroup>());
             // Destroy takes effect with the step, so the group is gone before the mask arrives
             // and the count ends where it began.
             Step();
             side->AddComponent<RectMask>();
         }},
        {"reordered", [&] { play->node()->SetAsLastSibling(); }},
        {"reparented", [&] { cells[0]->SetParent(panel->node(), false); }},
        {"moved into the strip", [&] { quit->node()->SetParent(strip->node(), false); }},
        {"a node destroyed", [&] { scene->Destroy(cells[2]); }},
        {"destroy carried out", [&] { Step(); }},
        {"a node in its place", [&] { MakeButton("New", {0, 0}, {90, 90}, strip->node())->node()->SetAsFirstSibling(); }},
        {"immediate destroy and rebuild",
         [&] {
             // The node goes at once, without a step, while the list kept from the last hit test
             // may still refer to its graphic.
             scene->DestroyImmediate(play->node());
             // The member has to point to the new button, since a later change adds a canvas to
             // play. The lambdas capture by reference and so pick up the new value.
             play = MakeButton("Play", {-150, 100}, {200, 80}, panel->node());
         }},
        {"a nested canvas", [&] { panel->node()->CreateChild("Inner")->AddComponent<Canvas>()->node()->AddComponent<Image>(); }},
        {"a child becomes a canvas", [&] { play->node()->AddComponent<Canvas>(); }},
        {"screen doubled: only the scale changes", [&] { Screen::width = 2560; Screen::height = 1440; }},
        {"screen resized", [&] { Screen::width = 1024; Screen::height = 768; }},
        {"screen wide", [&] { Screen::width = 2960; Screen::height = 1440; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        ExpectSameHits(what);
        // Stops at the first change that breaks the match; the later ones build on it and would
        // only repeat the failure.
        if (HasFatalFailure()) return;
    }
}

// Held fingers that do not move, frame after frame, while the interface changes under them: the
// event system's answer for each must be what the plain walk over every canvas finds then.
TEST_F(RaycastMemoTest, HeldFingersSeeEveryChangeUnderThemAtTheNextFrame) {
    // The centres of Quit, (690, 460), and of cell 1, (570, 260). The -100 in x is the panel's
    // offset from the screen centre, and the last -100 in y is the strip's.
    const Vec2 onQuit{640 - 100 + 150, 360 + 100}, onCell{640 - 100 + 30, 360 - 100};
    // The expected answer, worked out with no kept state: the canvas order and the hits are both
    // asked for anew on each call, so a canvas added by a change is included.
    auto fresh = [&](Vec2 p) -> Node* {
        std::vector<Graphic*> hits;
        const std::vector<Canvas*> canvases = Canvas::Ordered(scene.get());
        // The last canvas in the order is on top, so the walk goes backwards and the first canvas
        // with a hit decides.
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            hits.clear();
            (*it)->RaycastAllUncached(p, hits);
            // Within a canvas the hits run from bottom to top, which makes the last one the
            // answer.
            if (!hits.empty()) return hits.back()->node();
        }
        return nullptr;
    };
    // Neither finger is moved or lifted after this. A new answer can then come only from the
    // interface changing, not from pointer input.
    Down(0, onQuit);
    Down(1, onCell);
    Node* badge = quit->node()->Find("Badge");  // fills the button, on top of it
    // These two answers are also the starting values of the comparison in the loop, so the test
    // ends here if they do not hold.
    ASSERT_EQ(events->GetPointer(0)->currentRaycast.get(), badge);
    ASSERT_EQ(events->GetPointer(1)->currentRaycast.get(), cells[1]);
    // Used by many of the changes, which is why destroying Quit's node has to stay the last entry.
    UIRect* quitRect = quit->node()->GetComponent<UIRect>();
    // Null until the entry that creates it has run; the entries that use it must come after that
    // one. The same goes for deco.
    Node* cover = nullptr;
    Node* deco = nullptr;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"not a raycast target", [&] { badge->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"the button under it neither", [&] { quit->graphic()->SetRaycastTarget(false); }},
        {"targets again", [&] { quit->graphic()->SetRaycastTarget(true); badge->GetComponent<Image>()->SetRaycastTarget(true); }},
        {"graphic switched off", [&] { badge->GetComponent<Image>()->SetEnabled(false); }},
        {"graphic on", [&] { badge->GetComponent<Image>()->SetEnabled(true); }},
        {"group lets touches through", [&] { group->SetBlocksRaycasts(false); }},
        {"a child group ignores it", [&] { quit->node()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }},
        {"the child group ignores it no more", [&] { quit->node()->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(false); }},
        {"group blocks again", [&] { group->SetBlocksRaycasts(true); }},
        {"group not interactable", [&] { group->SetInteractable(false); }},
        {"group faded out", [&] { group->alpha = 0.f; }},
        {"group back", [&] { group->alpha = 1.f; group->SetInteractable(true); }},
        {"group switched off", [&] { group->SetEnabled(false); }},
        {"group on", [&] { group->SetEnabled(true); }},
        {"hidden", [&] { quit->node()->SetActive(false); }},
        {"shown", [&] { quit->node()->SetActive(true); }},
        {"its panel hidden", [&] { panel->node()->SetActive(false); }},
        {"its panel shown", [&] { panel->node()->SetActive(true); }},
        {"anchored away", [&] { quitRect->SetAnchors({0, 0}, {0, 0}); }},
        {"anchored back", [&] { quitRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}); }},
        {"shrunk off the finger", [&] { quitRect->SetSizeDelta({20, 20}); }},
        {"grown back", [&] { quitRect->SetSizeDelta({200, 80}); }},
        {"pivot moved", [&] { quitRect->SetPivot({0, 0}); }},
        {"pivot back", [&] { quitRect->SetPivot({0.5f, 0.5f}); }},
        {"moved away", [&] { quitRect->SetAnchoredPosition({-150, 100}); }},
        {"moved back", [&] { quitRect->SetAnchoredPosition({150, 100}); }},
        {"moved by a tween", [&] { quit->node()->SetLocalPositionY(quit->node()->localPosition().y + 60); }},
        {"a tween moves it back", [&] { quit->node()->SetLocalPositionY(quit->node()->localPosition().y - 60); }},
        {"a parent's transform", [&] { panel->node()->SetLocalPositionX(panel->node()->localPosition().x + 130); }},
        {"a parent turned", [&] { panel->node()->SetLocalRotation(90); }},
        {"a parent scaled to nothing", [&] { panel->node()->SetLocalScale({0, 0, 1}); }},
        {"a parent as it was",
         [&] {
             // Undoes the last three entries together. With the panel 130 further right, finger 0
             // was over the bare panel and finger 1 over cell 0, so both answers return to Quit's
             // badge and cell 1.
             panel->node()->SetLocalScale({1, 1, 1});
             panel->node()->SetLocalRotation(0);
             panel->node()->SetLocalPositionX(panel->node()->localPosition().x - 130);
         }},
        {"a new element over the finger", [&] { cover = MakeButton("Cover", {150, 100}, {60, 60}, panel->node())->node(); }},
        {"sent below", [&] { cover->SetAsFirstSibling(); }},
        {"brought on top", [&] { cover->SetAsLastSibling(); }},
        {"a canvas above everything",
         [&] {
             auto* top = scene->CreateNode("Top")->AddComponent<Canvas>();
             // Set after the canvas exists, by plain assignment, so the order has to be right
             // without a call that announces it.
             top->sortingOrder = 5;
             UIRect* sheet = top->node()->CreateChild("Sheet")->AddComponent<UIRect>();
             // Fills its canvas, so it lies under both fingers and takes both from the panel's
             // elements.
             sheet->Stretch();
             sheet->node()->AddComponent<Image>();
         }},
        {"that canvas hidden", [&] { scene->root()->Find("Top")->SetActive(false); }},
        {"the cover destroyed", [&] { scene->Destroy(cover); }},
        // A decoration that takes no touches costs no new list when it moves; what makes it take
        // touches must still be seen, and its moves from then on.
        {"a decoration over the finger",
         [&] {
             // Covers x 540 to 840 and y 310 to 610: over finger 0 at (690, 460) but not over
             // finger 1 at (570, 260). As the newest child of the panel it lies above Quit.
             deco = Element("Deco", {150, 100}, {300, 300}, panel->node())->node();
             // Turned off in the same change that adds the image, so no frame sees the decoration
             // as a target and finger 0 stays on the badge.
             deco->AddComponent<Image>()->SetRaycastTarget(false);
         }},
        {"the decoration turned", [&] { deco->SetLocalRotation(33); }},
        {"the decoration takes touches", [&] { deco->GetComponent<Image>()->SetRaycastTarget(true); }},
        {"the decoration moved off the finger", [&] { deco->SetLocalPositionX(deco->localPosition().x + 400); }},
        {"the decoration moved back", [&] { deco->SetLocalPositionX(deco->localPosition().x - 400); }},
        {"the decoration takes none again", [&] { deco->GetComponent<Image>()->SetRaycastTarget(false); }},
        {"a target made inside it", [&] { MakeButton("InDeco", {0, 0}, {50, 50}, deco); }},
        {"the decoration moved, the target with it", [&] { deco->SetLocalPositionY(deco->localPosition().y + 200); }},
        {"the decoration moved back again", [&] { deco->SetLocalPositionY(deco->localPosition().y - 200); }},
        {"the decoration hidden", [&] { deco->SetActive(false); }},
        {"strip scrolled under the finger",
         [&] {
             // Cell 0 moves from -150 to 30, exactly onto cell 1. Cell 1 is the later sibling and
             // stays on top, so finger 1 gets cell 0 only once cell 1 has been moved out of the
             // strip.
             auto* r = cells[0]->GetComponent<UIRect>();
             r->SetAnchoredPosition(r->anchoredPosition() + Vec2{180, 0});
         }},
        {"the mask narrowed off the finger", [&] { strip->SetSizeDelta({100, 120}); }},
        {"the mask wide again", [&] { strip->SetSizeDelta({400, 120}); }},
        {"a cell moved into another parent", [&] { cells[1]->SetParent(panel->node(), false); }},
        {"the target destroyed", [&] { scene->Destroy(quit->node()); }},
    };
    int turns = 0;  // frames whose answer differs from the frame before
    Node* before[2] = {badge, cells[1]};
    for (const auto& [what, change] : changes) {
        change();
        // A single frame is all the event system gets to notice the change.
        Step();
        const PointerEventData* a = events->GetPointer(0);
        const PointerEventData* b = events->GetPointer(1);
        // Checked before the pointers are used: a held finger must keep its event data through
        // whatever happens beneath it.
        ASSERT_TRUE(a && b) << what;
        // The plain walk runs after the step, so it cannot help the event system to its answer.
        EXPECT_EQ(a->currentRaycast.get(), fresh(onQuit)) << what;
        EXPECT_EQ(b->currentRaycast.get(), fresh(onCell)) << what;
        // EXPECT failures are not fatal, so HasFailure is asked here, not HasFatalFailure.
        if (HasFailure()) return;
        // Adds one for each finger whose answer changed, so a single change can count twice.
        turns += (a->currentRaycast.get() != before[0]) + (b->currentRaycast.get() != before[1]);
        // The old nodes may have been destroyed by now; these pointers are compared and not
        // followed.
        before[0] = a->currentRaycast.get();
        before[1] = b->currentRaycast.get();
    }
    // Guards the test itself: if the answers hardly ever moved, a list that was never made anew
    // could pass too.
    EXPECT_GT(turns, 25) << "the changes move what is under the fingers";
}

TEST_F(RaycastMemoTest, EventSystemFindsTheTopmostAfterChanges) {
    // Through the event system's query, which keeps the canvas order between calls.
    Vec2 onPlay{640 - 100 - 150, 360 + 100};
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), play->graphic());
    // Play's centre drops from y 460 to 160, which leaves the panel's own image under the point.
    play->node()->SetLocalPositionY(play->node()->localPosition().y - 300);
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "moved away";
    auto* cover = scene->CreateNode("Cover")->AddComponent<Canvas>();
    cover->sortingOrder = 1;
    auto* sheet = cover->node()->CreateChild("Sheet");
    sheet->AddComponent<UIRect>()->Stretch();
    auto* sheetImage = sheet->AddComponent<Image>();
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "a canvas on top";
    cover->sortingOrder = -1;
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "sorted below";
    // The layer outranks the order: the canvas still has order -1 and yet comes out on top.
    cover->sortingLayer = "Overlay";
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "a later sorting layer";
    cover->sortingLayer = "Background";
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>());
    // Changes the table of layers without touching any canvas, so an order kept from the last call
    // must also depend on the table.
    std::swap(SortingLayers::names.front(), SortingLayers::names.back());  // "Background" now last
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "the layers themselves re-ordered";
    // The table is static and outlives this test, so it is put back. The check above is an EXPECT,
    // which lets this line run even when it fails.
    std::swap(SortingLayers::names.front(), SortingLayers::names.back());
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>());
    cover->SetEnabled(false);
    // Layer and order change while the canvas is off. They must not bring it back now, but must
    // count as soon as it is switched on.
    cover->sortingLayer = "UI";
    cover->sortingOrder = 3;
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "switched off";
    cover->SetEnabled(true);
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "back on top";
    // No step follows: a canvas waiting to be destroyed must already be left out.
    scene->Destroy(cover);
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "destroy pending";
}

TEST_F(RaycastMemoTest, HitTestStillLaysOutWhatItVisits) {
    std::vector<Graphic*> hits;
    canvas->RaycastAll({10, 10}, hits);
    // The first call makes the list and this one uses it again, so what follows tests the
    // remembered walk. The point (10, 10) lies outside every element, so the layout must happen
    // even where nothing is hit.
    canvas->RaycastAll({10, 10}, hits);
    // A tween moved the button; the next hit test reads the move back into its rect, as a layout does.
    UIRect* r = play->node()->GetComponent<UIRect>();
    play->node()->SetLocalPositionX(play->node()->localPosition().x + 25);
    canvas->RaycastAll({10, 10}, hits);
    // -150 + 25 = -125.
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, -125.f);
    // And code setting anchoredPosition moves the node at the next hit test.
    r->SetAnchoredPosition({0, 0});
    canvas->RaycastAll({10, 10}, hits);
    EXPECT_FLOAT_EQ(play->node()->localPosition().x, 0.f) << "the panel's centre: its pivot";
}
