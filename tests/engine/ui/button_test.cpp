/*
 * Drives buttons and a toggle with simulated touches and checks which events fire, what colour the
 * button shows and how canvas groups above it switch it off. Touches go in through the fixture's
 * helpers, or straight through Input followed by Step where a test needs several touches in one
 * frame or a look at a single frame. The group tests compare the button's own answer with
 * GroupStateOf, which serves as the reference.
 */
#include <functional>

#include "engine/ui/toggle.hpp"
#include "ui_fixture.hpp"

using namespace qv;
using qv::test::UIFixture;

namespace {
// Turns an offset from the canvas centre into a screen point, y up. This holds for a 1280 x 720
// screen at scale 1: At(0, -200) is (640, 160).
Vec2 At(float x, float y) { return {640 + x, 360 + y}; }

// Counts one button's events. The listeners capture this, so the object must stay in place and
// outlive any event the button can still fire; a copy would not be counted into.
struct Counts {
    int click = 0, down = 0, up = 0;
    void Bind(Button* b) {
        b->onClick.AddListener([this] { ++click; });
        b->onDown.AddListener([this] { ++down; });
        b->onUp.AddListener([this] { ++up; });
    }
};
}  // namespace

using ButtonTest = UIFixture;

TEST_F(ButtonTest, ClickFiresOnReleaseOverTheSameButton) {
    Button* play = MakeButton("Play", {0, 0}, {200, 80});
    Button* other = MakeButton("Other", {0, -200}, {200, 80});
    Counts c, o;
    c.Bind(play);
    o.Bind(other);

    Down(0, At(0, 0));
    EXPECT_EQ(c.down, 1);
    EXPECT_EQ(c.click, 0) << "nothing on the way down";
    EXPECT_TRUE(play->isPressed());
    Up(0, At(10, 5));
    EXPECT_EQ(c.click, 1);
    EXPECT_EQ(c.up, 1);

    // Slid off and lifted over another button: neither clicks.
    Down(0, At(0, 0));
    Move(0, At(0, -200));
    EXPECT_FALSE(play->isPressed()) << "the pressed look goes while the finger is off it";
    // The button that took the press still gets the up event, but a click also needs the release
    // to be over it. The other button saw no press, so it gets no click either.
    Up(0, At(0, -200));
    EXPECT_EQ(c.click, 1);
    EXPECT_EQ(c.up, 2);
    EXPECT_EQ(o.click, 0);
    EXPECT_EQ(o.down, 0);

    // Slid off and back on before lifting: a click.
    Down(0, At(0, 0));
    // The button reaches 100 to either side of the centre, so 400 is well off it.
    Move(0, At(400, 0));
    Move(0, At(0, 0));
    EXPECT_TRUE(play->isPressed());
    Up(0, At(0, 0));
    EXPECT_EQ(c.click, 2);
}

TEST_F(ButtonTest, NotInteractableTakesTheTouchButFiresNothing) {
    Button* heal = MakeButton("Heal", {0, 0}, {100, 100});
    Counts c;
    c.Bind(heal);
    heal->interactable = false;
    Down(0, At(0, 0));
    EXPECT_TRUE(UIEventSystem::IsPointerOverGameObject(0)) << "the game must not start a shot here";
    Up(0, At(0, 0));
    EXPECT_EQ(c.click + c.down + c.up, 0);
    EXPECT_EQ(heal->graphic()->tintColor, heal->disabledColor);

    // The same through a canvas group above it.
    heal->interactable = true;
    auto* group = canvas->node()->AddComponent<CanvasGroup>();
    // The button's own flag is true here, so it is the group alone that blocks the click.
    group->SetInteractable(false);
    Tap(At(0, 0));
    EXPECT_EQ(c.click, 0);
    group->SetInteractable(true);
    Tap(At(0, 0));
    EXPECT_EQ(c.click, 1);

    // Made non-interactable while held: the release does not click.
    Down(0, At(0, 0));
    // The press was accepted, so this shows that the flag is read again on release.
    heal->interactable = false;
    Up(0, At(0, 0));
    EXPECT_EQ(c.click, 1);
}

TEST_F(ButtonTest, InteractableFollowsEveryGroupUpToTheCanvasOrAnIgnoringGroup) {
    // Canvas > Outer > Inner > Button, a group on each of the three upper nodes; every mix of
    // interactable / ignoreParentGroups / switched off must give what folding all groups gives.
    UIRect* outer = Element("Outer", {0, 0}, {400, 400});
    UIRect* inner = Element("Inner", {0, 0}, {300, 300}, outer->node());
    Button* b = MakeButton("B", {0, 0}, {100, 100}, inner->node());
    CanvasGroup* groups[3] = {canvas->node()->AddComponent<CanvasGroup>(), outer->node()->AddComponent<CanvasGroup>(),
                              inner->node()->AddComponent<CanvasGroup>()};
    int falses = 0;
    // Bits 0 to 2 belong to the canvas group, 3 to 5 to Outer and 6 to 8 to Inner. Mix 10 (binary
    // 001 010) makes the canvas group non-interactable and ignoring its parents, while Outer is
    // interactable; Inner, with all bits zero, is non-interactable and switched on.
    for (int mix = 0; mix < 512; ++mix) {  // three bits per group
        for (int g = 0; g < 3; ++g) {
            // Higher groups' bits are left in place after the shift, which is harmless because
            // just the low three are tested.
            int bits = mix >> (3 * g);
            groups[g]->SetInteractable(bits & 1);
            groups[g]->SetIgnoreParentGroups(bits & 2);
            groups[g]->SetEnabled(!(bits & 4));
        }
        bool folded = GroupStateOf(b->node()).interactable;
        falses += !folded;
        ASSERT_EQ(b->IsInteractable(), folded) << "mix " << mix;
    }
    // Both answers must turn up among the mixes, or the comparison above would also pass for a
    // button that gives one fixed answer.
    EXPECT_GT(falses, 0);
    EXPECT_LT(falses, 512);
    // A group above the canvas does not reach into it.
    for (CanvasGroup* g : groups) g->SetInteractable(true);
    // The last mix, 511, left the three groups switched off, and that has not been undone.
    scene->root()->AddComponent<CanvasGroup>()->SetInteractable(false);
    EXPECT_TRUE(b->IsInteractable());
}

TEST_F(ButtonTest, TintFollowsTheGroupsAboveThroughEveryChange) {
    // The group check is kept between frames: every change of the groups above must still show
    // in the tint the button settles on.
    UIRect* outer = Element("Outer", {0, 0}, {400, 400});
    UIRect* other = Element("Other", {0, 0}, {400, 400});
    Button* b = MakeButton("B", {0, 0}, {100, 100}, outer->node());
    CanvasGroup* group = outer->node()->AddComponent<CanvasGroup>();
    // The changes build on one another, so their order matters. The expected states run: disabled,
    // normal, normal, disabled, normal, disabled, normal, disabled, normal, disabled. Two
    // neighbours differ nearly everywhere, so a stale group check shows up as the wrong colour.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"group not interactable", [&] { group->SetInteractable(false); }},
        {"interactable again", [&] { group->SetInteractable(true); }},
        {"not interactable, switched off", [&] { group->SetInteractable(false); group->SetEnabled(false); }},
        {"switched on", [&] { group->SetEnabled(true); }},
        {"moved under a node without a group", [&] { b->node()->SetParent(other->node(), false); }},
        {"a group added there", [&] { other->node()->AddComponent<CanvasGroup>()->SetInteractable(false); }},
        {"its own group ignores the parents", [&] { b->node()->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true); }},
        {"its own group destroyed", [&] { scene->Destroy(b->node()->GetComponent<CanvasGroup>()); }},
        {"a group above the canvas does nothing",
         [&] {
             // The nearer group is cleared first; otherwise it would disable the button and hide
             // whether the root's group has an effect.
             other->node()->GetComponent<CanvasGroup>()->SetInteractable(true);
             scene->root()->AddComponent<CanvasGroup>()->SetInteractable(false);
         }},
        {"back under the first group", [&] { b->node()->SetParent(outer->node(), false); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        // Ten frames give the tint time to finish fading, so the comparison can be exact.
        for (int i = 0; i < 10; ++i) Step();
        const Color want = GroupStateOf(b->node()).interactable ? b->normalColor : b->disabledColor;
        EXPECT_EQ(b->graphic()->tintColor, want) << what;
    }
    // This end state is checked without GroupStateOf, so a mistake shared by the button and the
    // reference would still be caught here.
    EXPECT_EQ(b->graphic()->tintColor, b->disabledColor) << "the first group is still not interactable";
}

TEST_F(ButtonTest, PressedTintFadesInAndSettlesOnTheStateColour) {
    Button* b = MakeButton("B", {0, 0}, {100, 100});
    Step();
    EXPECT_EQ(b->graphic()->tintColor, b->normalColor);
    Down(0, At(0, 0));
    EXPECT_EQ(b->graphic()->tintColor, b->pressedColor) << "the press shows at once";
    // Injected directly and followed by one Step, so that the tint is caught partway between the
    // pressed and normal colours.
    Input::InjectTouchUp(0, At(0, 0));
    Step();
    Color mid = b->graphic()->tintColor;
    EXPECT_GT(mid.r, b->pressedColor.r);
    EXPECT_LT(mid.r, 1.f) << "fading back over fadeDuration";
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(b->graphic()->tintColor, b->normalColor);
}

TEST_F(ButtonTest, HandlerMayHideItsPanelOrDestroyTheButton) {
    UIRect* panel = Element("Panel", {0, 0}, {400, 400});
    Button* close = MakeButton("Close", {0, 0}, {100, 100}, panel->node());
    Button* under = MakeButton("Under", {0, 0}, {100, 100});
    under->node()->SetSiblingIndex(0);  // below the panel
    Counts u;
    u.Bind(under);
    int closes = 0;
    // The handler hides the panel holding its own button while the click is still being delivered.
    // That same touch must not then fall through to the button below.
    close->onClick.AddListener([&] {
        ++closes;
        panel->node()->SetActive(false);
    });
    Tap(At(0, 0));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(u.click, 0) << "one touch, one button";
    Tap(At(0, 0));
    EXPECT_EQ(u.click, 1) << "with the panel gone the button below takes touches";

    // Added as a second listener, so the third tap runs both: the first hides the panel and raises
    // closes to 2, the second destroys the button whose event is being delivered.
    close->onClick.AddListener([&] { scene->Destroy(close->node()); });
    panel->node()->SetActive(true);
    Tap(At(0, 0));
    EXPECT_EQ(closes, 2);
    // The destroyed node is expected to be gone from its parent after one more frame.
    Step();
    EXPECT_EQ(panel->node()->childCount(), 0);
}

TEST_F(ButtonTest, TwoFingersPressTwoButtonsIndependently) {
    Button* left = MakeButton("L", {-300, 0}, {100, 100});
    Button* right = MakeButton("R", {300, 0}, {100, 100});
    Counts l, r;
    l.Bind(left);
    r.Bind(right);
    // Both presses arrive in one frame, and later finger 0 lifts in the same frame in which finger
    // 1 moves, so the two must be tracked by finger id.
    Input::InjectTouchDown(0, At(-300, 0));
    Input::InjectTouchDown(1, At(300, 0));
    Step();
    EXPECT_EQ(l.down + r.down, 2);
    Input::InjectTouchUp(0, At(-300, 0));
    // The centre is 300 away from the right button, which reaches just 50 to either side, so
    // lifting there is no click.
    Input::InjectTouchMove(1, At(0, 0));
    Step();
    Input::InjectTouchUp(1, At(0, 0));
    Step();
    EXPECT_EQ(l.click, 1);
    EXPECT_EQ(r.click, 0);
}

TEST_F(ButtonTest, ToggleFlipsAndShowsItsGraphics) {
    UIRect* r = Element("Sound", {0, 0}, {100, 100});
    // The toggle needs a graphic that a touch can hit; the image provides it.
    r->node()->AddComponent<Image>();
    auto* t = r->node()->AddComponent<Toggle>();
    Node* on = r->node()->CreateChild("On");
    Node* off = r->node()->CreateChild("Off");
    t->onGraphic = on;
    t->offGraphic = off;
    // Set after both graphics are assigned, so they show the starting state. The listener comes
    // later still, so seen records the two taps and nothing else.
    t->SetIsOn(true, false);
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool v) { seen.push_back(v); });
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    Tap(At(0, 0));
    EXPECT_FALSE(t->isOn());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    Tap(At(0, 0));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
