// Gamepads through SDL's GameController API: hot plug, normalised axes, button edges.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_state.hpp"

namespace qv {
using namespace input_detail;

namespace {
// The pointer leads into the pads vector, so it holds only until a pad is added or removed.
Pad* FindPad(int instanceId) {
    for (auto& p : S().pads)
        if (p.instanceId == instanceId) return &p;
    return nullptr;
}

// An out-of-range index gives null, which the getters below turn into a neutral value such as -1,
// 0 or false. An index is a position, not an identity: when pad 0 of two is unplugged, the former
// pad 1 becomes pad 0.
const Pad* PadAt(int index) {
    auto& pads = S().pads;
    if (index < 0 || index >= static_cast<int>(pads.size())) return nullptr;
    return &pads[static_cast<size_t>(index)];
}

// The device index matters only while opening. The pad is stored under its joystick instance id,
// which is how SDL's later axis, button and removal events name it.
void Connect(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warning(std::string("input: gamepad ") + std::to_string(deviceIndex) + " could not be opened: " + SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (FindPad(id)) {  // SDL reports pads present at start-up again; one handle is enough
        // SDL counts opens of the same controller, so this drops just the extra reference and the
        // stored handle stays open.
        SDL_GameControllerClose(c);
        return;
    }
    Pad pad;
    pad.controller = c;
    pad.instanceId = id;
    const char* name = SDL_GameControllerName(c);
    pad.name = name ? name : "Gamepad";
    S().pads.push_back(std::move(pad));
    Log::Info("input: gamepad connected: " + S().pads.back().name);
}

void Disconnect(int instanceId) {
    auto& pads = S().pads;
    auto it = std::find_if(pads.begin(), pads.end(), [&](const Pad& p) { return p.instanceId == instanceId; });
    if (it == pads.end()) return;
    Log::Info("input: gamepad disconnected: " + it->name);
    // Pad holds a raw handle and has no destructor, so erasing the entry without this close would
    // leak the controller.
    if (it->controller) SDL_GameControllerClose(it->controller);
    pads.erase(it);
}
}  // namespace

namespace input_detail {

// SDL gives `which` two meanings here: a device index when a pad is added, an instance id in the
// other events.
void HandleGamepadEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: Connect(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: Disconnect(e.cdevice.which); break;
        case SDL_CONTROLLERAXISMOTION:
            // SDL axis values run from -32768 to 32767, so the lowest one divides to slightly
            // below -1 and the clamp brings it back.
            if (Pad* p = FindPad(e.caxis.which); p && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX)
                p->axes[e.caxis.axis] = std::clamp(static_cast<float>(e.caxis.value) / 32767.f, -1.f, 1.f);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* p = FindPad(e.cbutton.which); p && e.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                p->buttons[e.cbutton.button].Push(e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default: break;
    }
}

// Buttons are stepped but axes are not: HandleGamepadEvent writes an axis value straight into the
// pad.
void StepGamepads() {
    for (auto& p : S().pads)
        for (auto& b : p.buttons) b.Step();
}

void CloseGamepads() {
    for (auto& p : S().pads)
        if (p.controller) SDL_GameControllerClose(p.controller);
    S().pads.clear();
}

}  // namespace input_detail

float Input::ApplyDeadZone(float value, float deadZone) {
    // The upper bound of 0.99 keeps the divisor below from reaching zero.
    deadZone = std::clamp(deadZone, 0.f, 0.99f);
    float mag = std::fabs(value);
    if (mag <= deadZone) return 0.f;
    // With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and an input of 1
    // still gives 1.
    float out = std::min(1.f, (mag - deadZone) / (1.f - deadZone));
    return value < 0 ? -out : out;
}

int Input::gamepadCount() { return static_cast<int>(S().pads.size()); }

int Input::GetGamepadInstanceId(int index) {
    const Pad* p = PadAt(index);
    return p ? p->instanceId : -1;
}

std::string Input::GetGamepadName(int index) {
    const Pad* p = PadAt(index);
    return p ? p->name : std::string();
}

float Input::GetGamepadAxis(int index, SDL_GameControllerAxis axis) {
    const Pad* p = PadAt(index);
    if (!p || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return 0.f;
    float v = p->axes[static_cast<size_t>(axis)];
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) v = std::max(0.f, v);
    return ApplyDeadZone(v, gamepadDeadZone);
}

Vec2 Input::GetGamepadStick(int index, bool right) {
    const Pad* p = PadAt(index);
    if (!p) return {};
    // Radial dead zone for sticks, so diagonals are not squared off; y flipped to point up.
    Vec2 raw = right ? Vec2{p->axes[SDL_CONTROLLER_AXIS_RIGHTX], -p->axes[SDL_CONTROLLER_AXIS_RIGHTY]}
                     : Vec2{p->axes[SDL_CONTROLLER_AXIS_LEFTX], -p->axes[SDL_CONTROLLER_AXIS_LEFTY]};
    // The dead zone acts on the length and the direction is kept. With a dead zone of 0.2, (0.3,
    // 0.4) has length 0.5, which rescales to 0.375, so both parts are multiplied by 0.75 to give
    // (0.225, 0.3).
    float len = raw.Length();
    float scaled = ApplyDeadZone(len, gamepadDeadZone);
    // A centred stick has length 0, so this return also prevents a division by zero.
    if (scaled <= 0.f) return {};
    return raw * (scaled / len);
}

bool Input::GetGamepadButton(int index, SDL_GameControllerButton b) {
    const Pad* p = PadAt(index);
    // The range check comes before the array access because SDL's invalid button is -1.
    return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->buttons[static_cast<size_t>(b)].held;
}

bool Input::GetGamepadButtonDown(int index, SDL_GameControllerButton b) {
    const Pad* p = PadAt(index);
    return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->buttons[static_cast<size_t>(b)].down;
}

bool Input::GetGamepadButtonUp(int index, SDL_GameControllerButton b) {
    const Pad* p = PadAt(index);
    return p && b >= 0 && b < SDL_CONTROLLER_BUTTON_MAX && p->buttons[static_cast<size_t>(b)].up;
}

}  // namespace qv
