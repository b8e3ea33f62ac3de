#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

using namespace qv;

namespace {

struct KeysTest : ::testing::Test {
    void SetUp() override {
        Input::Reset();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Input::Reset();
        Log::SetEcho(true);
    }
};

SDL_Event Key(bool down, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

void PumpInto() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Input::HandleEvent(e);
}

}  // namespace

TEST_F(KeysTest, KeyEdgesLastOneFrameAndHoldInBetween) {
    Input::HandleEvent(Key(true, SDL_SCANCODE_SPACE));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey("Space")) << "SDL key names work";
    EXPECT_TRUE(Input::anyKeyDown());

    Input::HandleEvent(Key(true, SDL_SCANCODE_SPACE, true));  // auto-repeat: not a new press
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyDown(SDL_SCANCODE_SPACE));
    EXPECT_TRUE(Input::GetKey(SDL_SCANCODE_SPACE));

    Input::HandleEvent(Key(false, SDL_SCANCODE_SPACE));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp("Space"));
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_SPACE));
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(SDL_SCANCODE_SPACE));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(KeysTest, PressAndReleaseBetweenFramesShowsBothEdges) {
    Input::HandleEvent(Key(true, SDL_SCANCODE_ESCAPE));
    Input::HandleEvent(Key(false, SDL_SCANCODE_ESCAPE));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(Input::GetKeyUp(SDL_SCANCODE_ESCAPE));
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(SDL_SCANCODE_ESCAPE));
    EXPECT_FALSE(Input::GetKey(SDL_SCANCODE_ESCAPE));
}

TEST_F(KeysTest, UnknownKeyNameReadsFalseAndIsLoggedOnce) {
    EXPECT_FALSE(Input::GetKey("NoSuchKey"));
    EXPECT_FALSE(Input::GetKeyDown("NoSuchKey"));
    int lines = 0;
    for (auto& l : Log::Lines())
        if (l.find("NoSuchKey") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST(GamepadDeadZone, RemovesTheDeadZoneAndRescalesTheRest) {
    struct Case { float in, dz, out; };
    const Case cases[] = {{0.1f, 0.2f, 0.f}, {-0.2f, 0.2f, 0.f}, {0.6f, 0.2f, 0.5f},
                          {-0.6f, 0.2f, -0.5f}, {1.f, 0.2f, 1.f}, {0.5f, 0.f, 0.5f}};
    for (const auto& c : cases) EXPECT_NEAR(Input::ApplyDeadZone(c.in, c.dz), c.out, 1e-5f) << c.in;
}

// A virtual SDL controller, driven through SDL itself: plug, axes, buttons, unplug.
TEST_F(KeysTest, GamepadHotPlugAxesAndButtonsThroughSdl) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << "no SDL game controller support: " << SDL_GetError();
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_PumpEvents();
    PumpInto();
    Input::BeginFrame();
    ASSERT_EQ(Input::gamepadCount(), 1);
    EXPECT_FALSE(Input::GetGamepadName(0).empty());
    SDL_Joystick* js = SDL_JoystickFromInstanceID(Input::GetGamepadInstanceId(0));
    ASSERT_NE(js, nullptr);

    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 19660);   // 0.6
    SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 3000);    // inside the dead zone
    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_GameControllerUpdate();
    PumpInto();
    Input::BeginFrame();
    EXPECT_NEAR(Input::GetGamepadAxis(0, SDL_CONTROLLER_AXIS_LEFTX), 0.5f, 0.01f);
    EXPECT_EQ(Input::GetGamepadAxis(0, SDL_CONTROLLER_AXIS_LEFTY), 0.f);
    EXPECT_TRUE(Input::GetGamepadButtonDown(0, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::GetGamepadButton(0, SDL_CONTROLLER_BUTTON_A));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetGamepadButtonDown(0, SDL_CONTROLLER_BUTTON_A));
    EXPECT_TRUE(Input::GetGamepadButton(0, SDL_CONTROLLER_BUTTON_A));

    SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_GameControllerUpdate();
    PumpInto();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetGamepadButtonUp(0, SDL_CONTROLLER_BUTTON_A));

    SDL_JoystickDetachVirtual(device);
    SDL_PumpEvents();
    PumpInto();
    Input::BeginFrame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_EQ(Input::GetGamepadAxis(0, SDL_CONTROLLER_AXIS_LEFTX), 0.f) << "a missing pad reads neutral";
    Input::Reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
