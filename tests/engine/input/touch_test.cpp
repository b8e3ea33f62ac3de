#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

using namespace qv;

namespace {

struct TouchTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Input::Reset();
        Log::SetEcho(true);
    }
};

SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float nx, float ny) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = nx;
    e.tfinger.y = ny;
    return e;
}

void ExpectTouch(int index, int fingerId, TouchPhase phase, Vec2 pos) {
    ASSERT_LT(index, Input::touchCount());
    Touch t = Input::GetTouch(index);
    EXPECT_EQ(t.fingerId, fingerId) << "touch " << index;
    EXPECT_EQ(t.phase, phase) << "touch " << index;
    EXPECT_FLOAT_EQ(t.position.x, pos.x) << "touch " << index;
    EXPECT_FLOAT_EQ(t.position.y, pos.y) << "touch " << index;
}

}  // namespace

TEST_F(TouchTest, InjectedFingerGoesThroughEveryPhaseThenLeaves) {
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    Input::InjectTouchDown(3, {100, 200});
    EXPECT_EQ(Input::touchCount(), 0) << "nothing changes until the frame begins";
    Input::BeginFrame();
    ExpectTouch(0, 3, TouchPhase::Began, {100, 200});

    Input::BeginFrame();
    ExpectTouch(0, 3, TouchPhase::Stationary, {100, 200});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));

    Input::InjectTouchMove(3, {110, 190});
    Input::InjectTouchMove(3, {130, 180});
    Input::BeginFrame();
    ExpectTouch(0, 3, TouchPhase::Moved, {130, 180});
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -20)) << "all moves of the frame add up";

    Input::InjectTouchUp(3, {135, 180});
    Input::BeginFrame();
    ExpectTouch(0, 3, TouchPhase::Ended, {135, 180});
    ASSERT_NE(Input::FindTouch(3), nullptr);

    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::FindTouch(3), nullptr);
}

TEST_F(TouchTest, TwoFingersAreIndependentAndTheListShrinksWhenTheFirstLifts) {
    Input::InjectTouchDown(0, {100, 100});
    Input::BeginFrame();
    Input::InjectTouchDown(1, {1000, 100});
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Stationary, {100, 100});
    ExpectTouch(1, 1, TouchPhase::Began, {1000, 100});

    Input::InjectTouchMove(1, {990, 120});
    Input::InjectTouchUp(0);
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Ended, {100, 100});
    ExpectTouch(1, 1, TouchPhase::Moved, {990, 120});

    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    ExpectTouch(0, 1, TouchPhase::Stationary, {990, 120});  // the second finger is now index 0

    // A new finger joins at the end of the list, after the one still held.
    Input::InjectTouchDown(0, {50, 50});
    Input::BeginFrame();
    ExpectTouch(0, 1, TouchPhase::Stationary, {990, 120});
    ExpectTouch(1, 0, TouchPhase::Began, {50, 50});
}

TEST_F(TouchTest, QuickTapsAreNeverLost) {
    // Down and up between two frames: Began on one frame, Ended on the next.
    Input::InjectTouchDown(5, {10, 10});
    Input::InjectTouchUp(5, {12, 10});
    Input::BeginFrame();
    ExpectTouch(0, 5, TouchPhase::Began, {10, 10});
    Input::BeginFrame();
    ExpectTouch(0, 5, TouchPhase::Ended, {12, 10});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Release and press again on the same frame: the old touch ends, the new one begins next.
    Input::InjectTouchDown(5, {10, 10});
    Input::BeginFrame();
    Input::InjectTouchUp(5, {10, 10});
    Input::InjectTouchDown(5, {300, 300});
    Input::BeginFrame();
    ExpectTouch(0, 5, TouchPhase::Ended, {10, 10});
    Input::BeginFrame();
    ExpectTouch(0, 5, TouchPhase::Began, {300, 300});
}

TEST_F(TouchTest, MouseActsAsFingerZeroInScreenPointsOfTheDrawnSize) {
    // The window is shown at half size: window coordinates scale up to the drawn frame, y flips.
    Input::SetWindowSize(640, 360);
    Input::HandleEvent(MouseButton(true, 100, 50));
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Began, {200, 620});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Input::HandleEvent(MouseMotion(110, 60));
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Moved, {220, 600});
    EXPECT_EQ(Input::mousePosition(), Vec2(220, 600));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    Input::HandleEvent(MouseButton(false, 110, 60));
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Ended, {220, 600});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);

    // Motion without a press moves the cursor only; the right button is not a finger.
    Input::HandleEvent(MouseMotion(320, 180));
    Input::HandleEvent(MouseButton(true, 320, 180, SDL_BUTTON_RIGHT));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::mousePosition(), Vec2(640, 360));

    // Mouse events SDL makes up from touches are ignored (the finger events carry them).
    Input::HandleEvent(MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(TouchTest, LetterboxedDrawAreaMapsToTheFrame) {
    Input::SetWindowSize(1000, 800);
    Input::SetDrawArea(0, 118.75f, 1000, 562.5f);  // 16:9 frame centred in a 5:4 window
    EXPECT_EQ(Input::WindowToScreenPoint({500, 400}), Vec2(640, 360));
    EXPECT_EQ(Input::WindowToScreenPoint({0, 118.75f}), Vec2(0, 720));
    EXPECT_EQ(Input::WindowToScreenPoint({1000, 681.25f}), Vec2(1280, 0));
}

TEST_F(TouchTest, TouchScreenFingersGetSmallIdsAndScaleFromNormalisedPoints) {
    Input::SetWindowSize(640, 360);
    const SDL_TouchID dev = 7;
    Input::HandleEvent(Finger(SDL_FINGERDOWN, dev, 987654, 0.25f, 0.5f));
    Input::HandleEvent(Finger(SDL_FINGERDOWN, dev, 42, 0.75f, 0.25f));
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    ExpectTouch(0, 0, TouchPhase::Began, {320, 360});
    ExpectTouch(1, 1, TouchPhase::Began, {960, 540});

    Input::HandleEvent(Finger(SDL_FINGERMOTION, dev, 42, 0.8f, 0.25f));
    Input::HandleEvent(Finger(SDL_FINGERUP, dev, 987654, 0.25f, 0.5f));
    Input::BeginFrame();
    ExpectTouch(0, 0, TouchPhase::Ended, {320, 360});
    ExpectTouch(1, 1, TouchPhase::Moved, {1024, 540});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // A new finger takes the lowest free id again.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, dev, 555, 0.5f, 0.5f));
    Input::BeginFrame();
    ExpectTouch(1, 0, TouchPhase::Began, {640, 360});

    // Finger events SDL makes up from the mouse are ignored.
    Input::HandleEvent(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 1, 0.1f, 0.1f));
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 2);
}

TEST_F(TouchTest, LosingFocusCancelsThePlayersContactsButNotCodeFingers) {
    Input::HandleEvent(MouseButton(true, 100, 100));
    Input::HandleEvent(Finger(SDL_FINGERDOWN, 1, 99, 0.5f, 0.5f));
    Input::InjectTouchDown(20, {5, 5});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 3);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleEvent(focus);
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "the held button is released";
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 20);
}

TEST_F(TouchTest, StrayEventsAndBadIndexesAreHarmless) {
    Input::InjectTouchMove(9, {1, 1});  // never went down
    Input::InjectTouchUp(9, {1, 1});
    Input::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    Touch t = Input::GetTouch(4);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_TRUE(Log::Contains("GetTouch(4)"));

    // A repeated press of a held finger is a move, not a second touch.
    Input::InjectTouchDown(2, {10, 10});
    Input::BeginFrame();
    Input::InjectTouchDown(2, {20, 10});
    Input::BeginFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    ExpectTouch(0, 2, TouchPhase::Moved, {20, 10});
}
