#include "app/gamepad_fingers.hpp"

#include <SDL2/SDL_gamecontroller.h>

#include "core/game_controller.hpp"
#include "engine/core/application.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"

namespace {

// Screen pixels per world unit on the main camera (20 units tall by default).
float PixelsPerWorldUnit() {
    const float size = qv::Camera::main && qv::Camera::main->orthographicSize > 0.f ? qv::Camera::main->orthographicSize : 10.f;
    return static_cast<float>(qv::Screen::height) / (2.f * size);
}

}  // namespace

int GamepadFingers::HalfOf(int index, int count, Mode mode, int control) {
    if (index < 0 || index >= count) return -1;
    switch (mode) {
        case Mode::Off: return -1;
        case Mode::Campaign: return index == 0 ? (control == 1 ? 1 : 0) : -1;
        case Mode::TwoPlayer:
            if (count == 1) return 1;  // the mouse has the left half
            return index < 2 ? index : -1;
    }
    return -1;
}

qv::Vec2 GamepadFingers::FingerPoint(qv::Vec2 anchor, qv::Vec2 stick, float pullPixels) {
    // A stick reads at most 1 along any direction; a pad that reports more is held to the rim.
    const float len = stick.Length();
    if (len > 1.f) stick = stick * (1.f / len);
    return anchor + stick * pullPixels;
}

GamepadFingers::Mode GamepadFingers::CurrentMode() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->stateGame != StateGame::RunningGame) return Mode::Off;
    return gc->modePlay == ::Mode::PvP ? Mode::TwoPlayer : Mode::Campaign;
}

std::vector<GamepadFingers::PadInput> GamepadFingers::ReadPads() const {
    std::vector<PadInput> pads;
    const int count = qv::Input::gamepadCount();
    for (int i = 0; i < count; ++i) {
        PadInput p;
        p.padId = qv::Input::GetGamepadInstanceId(i);
        p.stick = qv::Input::GetGamepadStick(i, false);
        p.hold = qv::Input::GetGamepadAxis(i, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= triggerThreshold ||
                 qv::Input::GetGamepadAxis(i, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= triggerThreshold ||
                 qv::Input::GetGamepadButton(i, SDL_CONTROLLER_BUTTON_A) ||
                 qv::Input::GetGamepadButton(i, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ||
                 qv::Input::GetGamepadButton(i, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        pads.push_back(p);
    }
    return pads;
}

void GamepadFingers::Update() {
    // Nothing to do (and nothing read) on a machine without pads and with no finger down.
    if (qv::Input::gamepadCount() == 0 && !fingers_[0].down && !fingers_[1].down) return;
    const GameController* gc = GameController::instance;
    Update(ReadPads(), CurrentMode(), gc ? gc->control : 0);
}

qv::Vec2 GamepadFingers::AnchorOf(int half) const {
    const qv::Vec2 f = half == 0 ? anchorLeft : anchorRight;
    return {f.x * static_cast<float>(qv::Screen::width), f.y * static_cast<float>(qv::Screen::height)};
}

void GamepadFingers::Lift(int half) {
    Finger& f = fingers_[static_cast<size_t>(half)];
    if (!f.down) return;
    qv::Input::InjectTouchUp(kFirstFingerId + half, f.position);
    f.down = false;
    f.padId = -1;
}

void GamepadFingers::ReleaseAll() {
    Lift(0);
    Lift(1);
}

void GamepadFingers::Update(const std::vector<PadInput>& pads, Mode mode, int control) {
    const int count = static_cast<int>(pads.size());
    // Which pad plays each half now.
    std::array<const PadInput*, 2> byHalf{nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        const int half = HalfOf(i, count, mode, control);
        if (half >= 0) byHalf[static_cast<size_t>(half)] = &pads[static_cast<size_t>(i)];
    }
    const float pull = pullWorldUnits * PixelsPerWorldUnit();
    // The two-player fighters take a new finger only when it is the last touch of the list as
    // it begins, so two fingers never go down in the same frame: the second waits one frame.
    bool wentDown = false;
    for (int half = 0; half < 2; ++half) {
        Finger& f = fingers_[static_cast<size_t>(half)];
        const PadInput* pad = byHalf[static_cast<size_t>(half)];
        // Lifted when the match stops, the pad lets go, is unplugged or now plays another half.
        if (f.down && (!pad || !pad->hold || pad->padId != f.padId)) Lift(half);
        if (!pad || !pad->hold) continue;
        const qv::Vec2 anchor = AnchorOf(half);
        if (!f.down) {
            if (wentDown) continue;
            f.down = true;
            f.padId = pad->padId;
            f.position = anchor;  // the drag starts at the anchor, whatever the stick says
            qv::Input::InjectTouchDown(kFirstFingerId + half, f.position);
            wentDown = true;
            continue;
        }
        const qv::Vec2 to = FingerPoint(anchor, pad->stick, pull);
        if (to.x != f.position.x || to.y != f.position.y) {
            f.position = to;
            qv::Input::InjectTouchMove(kFirstFingerId + half, f.position);
        }
    }
}
