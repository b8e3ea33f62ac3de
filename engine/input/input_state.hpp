#pragma once
// Input's private state, shared by its source files (not part of the public API).
#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_scancode.h>

#include <array>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/input/touch_tracker.hpp"

namespace qv::input_detail {

// A key or button: events queue transitions; each frame applies at most one, so a press and
// release between two frames still shows a Down frame and then an Up frame.
struct EdgeState {
    bool held = false, down = false, up = false;
    std::deque<bool> pending;

    bool after() const { return pending.empty() ? held : pending.back(); }
    void Push(bool pressed) {
        if (after() != pressed) pending.push_back(pressed);
    }
    void Step() {
        down = up = false;
        if (pending.empty()) return;
        bool v = pending.front();
        pending.pop_front();
        held = v;
        down = v;
        up = !v;
    }
    void ReleaseIfHeld() { Push(false); }
    void Clear() { *this = EdgeState{}; }
};

struct Pad {
    SDL_GameController* controller = nullptr;
    int instanceId = -1;
    std::string name;
    std::array<float, SDL_CONTROLLER_AXIS_MAX> axes{};  // normalised, before the dead zone
    std::array<EdgeState, SDL_CONTROLLER_BUTTON_MAX> buttons{};
};

struct State {
    TouchTracker touches;
    std::array<EdgeState, SDL_NUM_SCANCODES> keys{};
    // Keys with a transition queued or shown this frame: only these need stepping.
    std::vector<size_t> changingKeys;
    std::array<EdgeState, 3> mouse{};
    Vec2 mouseWindow;
    Uint32 mouseWindowId = 0;
    bool mouseSeen = false;  // a real mouse has sent an event
    Vec2 wheelPending, wheel;
    std::vector<Pad> pads;
    int windowW = 0, windowH = 0;
    bool hasArea = false;
    float areaX = 0, areaY = 0, areaW = 0, areaH = 0;
    long frame = 0;
    std::set<std::string> unknownKeyNames;
};

State& S();

// Queues a key transition and makes sure the key is stepped.
void PushKey(State& s, size_t scancode, bool pressed);

// Gamepad event handling and per-frame step (input_gamepads.cpp).
void HandleGamepadEvent(const SDL_Event& e);
void StepGamepads();
void CloseGamepads();

}  // namespace qv::input_detail
