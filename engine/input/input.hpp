#pragma once
// Everything the player presses: touches (mouse, touch screen, fingers injected by code), keys,
// mouse buttons and gamepads. The app feeds SDL events to HandleEvent and calls BeginFrame once
// per frame before the game reads input; every getter then reports that frame's state.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen point: pixels, origin bottom-left, y up
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // ---- frame ----
    static void HandleEvent(const SDL_Event& e);
    // Builds this frame's touch list and key/button edges from the events since the last call.
    static void BeginFrame();
    // Forgets every contact, key, button and gamepad (closing opened controllers).
    static void Reset();
    // Number of BeginFrame calls since the last Reset.
    static long frame();

    // ---- touches ----
    // Like a phone: Began on the frame of contact, Moved/Stationary while held, Ended (or Canceled)
    // on the frame of release, then gone. A contact that starts and ends between two frames shows
    // Began on one frame and Ended on the next, so no tap is lost. Order: oldest contact first.
    static int touchCount();
    static Touch GetTouch(int index);  // out of range: a default touch, logged
    static const std::vector<Touch>& touches();
    // The touch with this finger id in this frame's list, or null.
    static const Touch* FindTouch(int fingerId);

    // Fingers driven by code (tests, the autoplay player, gamepad cursors). The id is the finger id
    // the touch list shows; pick ids that real fingers do not use (real ones count up from 0).
    static void InjectTouchDown(int fingerId, Vec2 screenPoint);
    static void InjectTouchMove(int fingerId, Vec2 screenPoint);
    static void InjectTouchUp(int fingerId, Vec2 screenPoint);
    static void InjectTouchUp(int fingerId);  // at its last position
    static void InjectTouchCancel(int fingerId);

    // ---- window to screen points ----
    // The window's size in window coordinates (SDL mouse units). Kept up to date from window
    // events; the app sets it once at start. 0 x 0 means "same as Screen".
    static void SetWindowSize(int width, int height);
    // Where in the window the frame is drawn (letterboxing); default the whole window.
    static void SetDrawArea(float x, float y, float width, float height);
    static void ClearDrawArea();
    // Window coordinates (origin top-left, y down) to a screen point of the drawn size (Screen).
    static Vec2 WindowToScreenPoint(Vec2 windowPoint);

    // ---- keyboard ----
    static bool GetKey(SDL_Scancode key);
    static bool GetKeyDown(SDL_Scancode key);
    static bool GetKeyUp(SDL_Scancode key);
    // SDL key names ("Space", "Escape", "A", "Left"); an unknown name is logged once and reads false.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // ---- mouse ----
    static Vec2 mousePosition();  // screen point of the cursor, pressed or not
    // A real mouse has reported (headless and touch-only runs have no cursor).
    static bool mousePresent();
    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mouseScrollDelta();  // wheel steps this frame (y up is away from the user)

    // ---- gamepads (SDL GameController) ----
    // Connected pads in connection order; plugging and unplugging is followed through SDL's
    // device events. Axes read -1..1 (triggers 0..1) with the dead zone removed and the rest
    // rescaled, so a stick just past the dead zone reads just above 0.
    static inline float gamepadDeadZone = 0.2f;
    static int gamepadCount();
    static int GetGamepadInstanceId(int index);  // SDL joystick instance id, -1 when out of range
    static std::string GetGamepadName(int index);
    static float GetGamepadAxis(int index, SDL_GameControllerAxis axis);
    static Vec2 GetGamepadStick(int index, bool right);  // y up
    static bool GetGamepadButton(int index, SDL_GameControllerButton button);
    static bool GetGamepadButtonDown(int index, SDL_GameControllerButton button);
    static bool GetGamepadButtonUp(int index, SDL_GameControllerButton button);
    // Dead zone and rescale of one normalised axis value (exposed for tests and custom pads).
    static float ApplyDeadZone(float value, float deadZone);
};

}  // namespace qv
