// Gamepads as fingers: each pad's finger on its own half, down with the hold, pulled by the
// stick, up on release, never two new fingers in one frame.
#include <gtest/gtest.h>

#include "app/gamepad_fingers.hpp"
#include "combat/arrow.hpp"
#include "combat/bow_script.hpp"
#include "engine/core/application.hpp"
#include "engine/input/input.hpp"
#include "frontend/main_menu_scene.hpp"

namespace {

using Mode = GamepadFingers::Mode;
using Pad = GamepadFingers::PadInput;

class GamepadFingersTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::Input::Reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
    }
    void TearDown() override { qv::Input::Reset(); }

    // One frame: the fingers move, then the touch list takes the change.
    void Frame(const std::vector<Pad>& pads, Mode mode = Mode::TwoPlayer, int control = 0) {
        fingers.Update(pads, mode, control);
        qv::Input::BeginFrame();
    }
    const qv::Touch* Finger(int half) const { return qv::Input::FindTouch(GamepadFingers::kFirstFingerId + half); }

    GamepadFingers fingers;
};

TEST_F(GamepadFingersTest, HalvesByPadCountModeAndSide) {
    struct Case {
        int index, count;
        Mode mode;
        int control, half;
    } cases[] = {
        {0, 2, Mode::TwoPlayer, 0, 0}, {1, 2, Mode::TwoPlayer, 0, 1}, {2, 3, Mode::TwoPlayer, 0, -1},
        // A lone pad beside the mouse takes the right half, whatever the side setting.
        {0, 1, Mode::TwoPlayer, 0, 1}, {0, 1, Mode::TwoPlayer, 1, 1},
        // The campaign has one player: the first pad plays on the player's side.
        {0, 2, Mode::Campaign, 0, 0},  {0, 1, Mode::Campaign, 1, 1},   {1, 2, Mode::Campaign, 0, -1},
        {0, 2, Mode::Off, 0, -1},      {3, 2, Mode::TwoPlayer, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GamepadFingers::HalfOf(c.index, c.count, c.mode, c.control), c.half)
            << "pad " << c.index << " of " << c.count << " control " << c.control;
}

TEST_F(GamepadFingersTest, HoldPullsAndReleasesLikeADrag) {
    const float anchorX = 0.75f * 1280.f, anchorY = 0.42f * 720.f;
    const float pull = 5.f * 36.f;  // five world units of the default camera

    Frame({{7, {0.f, 0.f}, false}}, Mode::TwoPlayer);
    EXPECT_EQ(qv::Input::touchCount(), 0);

    // Hold with the stick already tilted: the drag still begins at the anchor.
    Frame({{7, {-1.f, 0.f}, true}});
    const qv::Touch* t = Finger(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, qv::TouchPhase::Began);
    EXPECT_FLOAT_EQ(t->position.x, anchorX);
    EXPECT_FLOAT_EQ(t->position.y, anchorY);

    Frame({{7, {-1.f, 0.f}, true}});
    t = Finger(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, qv::TouchPhase::Moved);
    EXPECT_FLOAT_EQ(t->position.x, anchorX - pull);

    // A stick past its rim pulls no further.
    Frame({{7, {0.f, -3.f}, true}});
    EXPECT_FLOAT_EQ(Finger(1)->position.y, anchorY - pull);

    Frame({{7, {0.f, -1.f}, false}});
    t = Finger(1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, qv::TouchPhase::Ended);
    EXPECT_FLOAT_EQ(t->position.y, anchorY - pull);
    Frame({{7, {}, false}});
    EXPECT_EQ(qv::Input::touchCount(), 0);
}

TEST_F(GamepadFingersTest, TwoNewFingersGoDownOneFrameApart) {
    // Each fighter takes a finger only as the last touch of the list begins.
    Frame({{1, {}, true}, {2, {}, true}});
    ASSERT_EQ(qv::Input::touchCount(), 1);
    EXPECT_EQ(qv::Input::GetTouch(0).fingerId, GamepadFingers::kFirstFingerId);
    EXPECT_LT(qv::Input::GetTouch(0).position.x, 640.f);

    Frame({{1, {}, true}, {2, {}, true}});
    ASSERT_EQ(qv::Input::touchCount(), 2);
    EXPECT_EQ(qv::Input::GetTouch(1).fingerId, GamepadFingers::kFirstFingerId + 1);
    EXPECT_EQ(qv::Input::GetTouch(1).phase, qv::TouchPhase::Began);
    EXPECT_GE(qv::Input::GetTouch(1).position.x, 640.f);
}

TEST_F(GamepadFingersTest, FingersLiftWhenTheMatchStopsOrThePadGoes) {
    Frame({{1, {}, true}, {2, {}, true}});
    Frame({{1, {}, true}, {2, {}, true}});
    ASSERT_TRUE(fingers.IsDown(0) && fingers.IsDown(1));

    // The second pad is unplugged: its finger ends; the first pad is now the lone one, which
    // plays the right half, so its left-hand drag ends too rather than jump across the screen.
    Frame({{1, {0.5f, 0.f}, true}});
    ASSERT_NE(Finger(1), nullptr);
    EXPECT_EQ(Finger(1)->phase, qv::TouchPhase::Ended);
    ASSERT_NE(Finger(0), nullptr);
    EXPECT_EQ(Finger(0)->phase, qv::TouchPhase::Ended);

    Frame({{1, {}, true}}, Mode::TwoPlayer);
    ASSERT_TRUE(fingers.IsDown(1));
    // The match ends: every finger lifts, and nothing goes down in the menu.
    Frame({{1, {}, true}}, Mode::Off);
    EXPECT_FALSE(fingers.IsDown(1));
    EXPECT_EQ(Finger(1)->phase, qv::TouchPhase::Ended);
    Frame({{1, {}, true}}, Mode::Off);
    EXPECT_EQ(qv::Input::touchCount(), 0);
}

// Two pads play a two-player match through the same touch path as fingers: each pulls its own
// fighter's bow and each release fires that fighter's arrow.
TEST(GamepadFingersInAMatch, EachPadDrawsAndFiresItsOwnFighter) {
    MenuScene m;
    m.Tap(MenuScene::Main("Modes/mode2Player"));
    ASSERT_EQ(m.gc->modePlay, ::Mode::PvP);
    m.StepSeconds(1.f);
    GamepadFingers fingers;
    auto frame = [&](bool hold1, bool hold2) {
        // Each pulls away from the other side: the left pad to the lower left, the right one to
        // the lower right.
        fingers.Update({{1, {-0.8f, -0.3f}, hold1}, {2, {0.8f, -0.3f}, hold2}}, GamepadFingers::CurrentMode(), m.gc->control);
        m.Step();
    };
    auto flying = [&](bool leftSide) {
        std::vector<Arrow*> arrows;
        m.scene->root()->GetComponentsInChildren<Arrow>(arrows);
        int n = 0;
        for (Arrow* a : arrows)
            if (a->isFly && (a->node()->GetPosition().x < 0.f) == leftSide) ++n;
        return n;
    };
    for (int i = 0; i < 20; ++i) frame(true, true);
    ASSERT_NE(m.manager->player1->bow.get(), nullptr);
    EXPECT_TRUE(m.manager->player1->bow->drawingBow);
    EXPECT_TRUE(m.manager->player2->bow->drawingBow);
    EXPECT_EQ(flying(true) + flying(false), 0);
    // The left pad lets go: only player 1's arrow flies.
    frame(false, true);
    frame(false, true);
    EXPECT_EQ(flying(true), 1);
    EXPECT_EQ(flying(false), 0);
    EXPECT_TRUE(m.manager->player2->bow->drawingBow);
    frame(false, false);
    frame(false, false);
    EXPECT_GE(flying(false), 1);
    // Back in the menu no finger goes down, however the pads are held.
    m.Tap(MenuScene::TwoPlayer("mode2PlayerPanel/backBtn"));
    frame(true, true);
    frame(true, true);
    EXPECT_FALSE(fingers.IsDown(0) || fingers.IsDown(1));
}

}  // namespace
