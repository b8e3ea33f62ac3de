// The canvas remembers lookups and transforms between hit tests; whatever changes between two
// tests, the remembered walk must give exactly the list (and order) of the plain walk.
#include <functional>
#include <string>

#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {

struct RaycastMemoTest : UIFixture {
    UIRect* panel = nullptr;
    UIRect* strip = nullptr;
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
            Button* cell = MakeButton(("Cell" + std::to_string(i)).c_str(), {-150.f + 180.f * static_cast<float>(i), 0},
                                      {160, 100}, strip->node());
            cells[i] = cell->node();
        }
        side = Element("Side", {450, 0}, {200, 600})->node();
        side->AddComponent<Image>();
        side->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    }

    // Compares the remembered walk with the plain one over a grid of screen points.
    void ExpectSameHits(const std::string& what) {
        std::vector<Graphic*> remembered, plain;
        for (float x = 0; x <= 1280; x += 40)
            for (float y = 0; y <= 720; y += 30) {
                remembered.clear();
                plain.clear();
                canvas->RaycastAll({x, y}, remembered);
                canvas->RaycastAllUncached({x, y}, plain);
                ASSERT_EQ(remembered, plain) << what << " at " << x << ", " << y;
            }
    }
};

}  // namespace

TEST_F(RaycastMemoTest, RememberedWalkMatchesThePlainWalkThroughEveryChange) {
    ExpectSameHits("as built");
    ExpectSameHits("again, all remembered");
    // A change that the plain walk sees must be seen at the very next hit test.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a node moved by a tween", [&] { play->node()->SetLocalPositionX(play->node()->localPosition().x + 37); }},
        {"anchoredPosition set", [&] { quit->node()->GetComponent<UIRect>()->anchoredPosition = {120, -40}; }},
        {"a parent turned", [&] { panel->node()->SetLocalRotation(30); }},
        {"a parent scaled", [&] { panel->node()->SetLocalScale({0.5f, 1.25f, 1}); }},
        {"scaled to nothing", [&] { panel->node()->SetLocalScale({0, 0, 1}); }},
        {"back to normal", [&] { panel->node()->SetLocalScale({1, 1, 1}); panel->node()->SetLocalRotation(0); }},
        {"parent resized", [&] { panel->sizeDelta = {800, 500}; }},
        {"strip scrolled", [&] { cells[0]->GetComponent<UIRect>()->anchoredPosition.x -= 120; }},
        {"a subtree hidden", [&] { quit->node()->SetActive(false); }},
        {"shown again", [&] { quit->node()->SetActive(true); }},
        {"graphic disabled", [&] { play->graphic()->SetEnabled(false); }},
        {"graphic enabled", [&] { play->graphic()->SetEnabled(true); }},
        {"not a raycast target", [&] { play->graphic()->raycastTarget = false; }},
        {"a target again", [&] { play->graphic()->raycastTarget = true; }},
        {"group lets touches through", [&] { group->blocksRaycasts = false; }},
        {"a child group ignores it", [&] { quit->node()->AddComponent<CanvasGroup>()->ignoreParentGroups = true; }},
        {"group switched off", [&] { group->SetEnabled(false); }},
        {"group on and blocking", [&] { group->SetEnabled(true); group->blocksRaycasts = true; }},
        {"mask switched off", [&] { strip->node()->GetComponent<RectMask>()->SetEnabled(false); }},
        {"mask on", [&] { strip->node()->GetComponent<RectMask>()->SetEnabled(true); }},
        {"a second graphic on a node", [&] { cells[1]->AddComponent<Text>()->raycastTarget = true; }},
        {"first graphic destroyed", [&] { scene->Destroy(cells[1]->GetComponent<Image>()); }},
        {"destroy carried out", [&] { Step(); }},
        {"rect removed", [&] { scene->Destroy(cells[2]->GetComponent<UIRect>()); Step(); }},
        {"a component swapped for another, as many as before",
         [&] {
             scene->Destroy(side->GetComponent<CanvasGroup>());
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
             scene->DestroyImmediate(play->node());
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
        if (HasFatalFailure()) return;
    }
}

TEST_F(RaycastMemoTest, EventSystemFindsTheTopmostAfterChanges) {
    // Through the event system's query, which keeps the canvas order between calls.
    Vec2 onPlay{640 - 100 - 150, 360 + 100};
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), play->graphic());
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
    cover->sortingLayer = "Overlay";
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "a later sorting layer";
    cover->sortingLayer = "Background";
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>());
    std::swap(SortingLayers::names.front(), SortingLayers::names.back());  // "Background" now last
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "the layers themselves re-ordered";
    std::swap(SortingLayers::names.front(), SortingLayers::names.back());
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>());
    cover->SetEnabled(false);
    cover->sortingLayer = "UI";
    cover->sortingOrder = 3;
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "switched off";
    cover->SetEnabled(true);
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), sheetImage) << "back on top";
    scene->Destroy(cover);
    EXPECT_EQ(UIEventSystem::Raycast(onPlay), panel->node()->GetComponent<Image>()) << "destroy pending";
}

TEST_F(RaycastMemoTest, HitTestStillLaysOutWhatItVisits) {
    std::vector<Graphic*> hits;
    canvas->RaycastAll({10, 10}, hits);
    canvas->RaycastAll({10, 10}, hits);
    // A tween moved the button; the next hit test reads the move back into its rect, as a layout does.
    UIRect* r = play->node()->GetComponent<UIRect>();
    play->node()->SetLocalPositionX(play->node()->localPosition().x + 25);
    canvas->RaycastAll({10, 10}, hits);
    EXPECT_FLOAT_EQ(r->anchoredPosition.x, -125.f);
    // And code setting anchoredPosition moves the node at the next hit test.
    r->anchoredPosition = {0, 0};
    canvas->RaycastAll({10, 10}, hits);
    EXPECT_FLOAT_EQ(play->node()->localPosition().x, 0.f) << "the panel's centre: its pivot";
}
