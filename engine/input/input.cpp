/*
 * Turns SDL events, and touches injected by code, into input state that stays steady for a frame.
 * HandleEvent queues key, button and wheel changes in the one shared State, BeginFrame steps them
 * into that frame's values, and the queries read the result. Events therefore have to be handled
 * before the BeginFrame that should show them. Window positions pass through ToScreen, which
 * scales them to screen points and turns the y axis upward.
 */
#include "engine/input/input.hpp"

#include <SDL2/SDL.h>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_state.hpp"

namespace qv {
using namespace input_detail;

namespace input_detail {
State& S() {
    static State state;
    return state;
}
}  // namespace input_detail

namespace {
// Down, Move and Up for the mouse all pass this key with finger 0, so they name the same contact.
constexpr int64_t kMouseKey = 0;

// The window size used to turn window coordinates (and normalised finger positions) into points.
Vec2 WindowSize(Uint32 windowId) {
    // A size recorded by a window event or SetWindowSize wins; SDL is asked only without one, and
    // only if its video part is running. The last resort is the screen's own size, which makes the
    // scale in ToScreen 1.
    State& s = S();
    if (s.windowW > 0 && s.windowH > 0) return {static_cast<float>(s.windowW), static_cast<float>(s.windowH)};
    if (windowId != 0 && SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) return {static_cast<float>(ww), static_cast<float>(wh)};
        }
    }
    return {static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
}

// Maps the draw area, or the whole window without one, onto the screen. With a 540x960 window and
// a 1080x1920 screen, (270, 240) gives x = 270 * 1080 / 540 = 540 and y = 1920 - 240 * 1920 / 960
// = 1440. Results are not clamped, so a point outside the area lands off the screen.
Vec2 ToScreen(Vec2 windowPoint, Uint32 windowId) {
    State& s = S();
    Vec2 size = WindowSize(windowId);
    float ax = 0, ay = 0, aw = size.x, ah = size.y;
    // An area without a positive size is ignored, which also keeps the divisions below from
    // dividing by zero.
    if (s.hasArea && s.areaW > 0 && s.areaH > 0) {
        ax = s.areaX;
        ay = s.areaY;
        aw = s.areaW;
        ah = s.areaH;
    }
    float sx = (windowPoint.x - ax) * static_cast<float>(Screen::width) / aw;
    float sy = static_cast<float>(Screen::height) - (windowPoint.y - ay) * static_cast<float>(Screen::height) / ah;
    return {sx, sy};
}

// Maps to the 0 left, 1 right, 2 middle order of the mouse array, which differs from SDL's
// numbering. Other buttons give -1 and HandleEvent drops them.
int MouseIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

void LoseFocus() {
    State& s = S();
    // Like a phone going to the background: the contacts the player made are cancelled and
    // held keys released, so nothing stays stuck down. Code-driven fingers are left alone.
    s.touches.CancelSource(TouchSource::Mouse);
    s.touches.CancelSource(TouchSource::Screen);
    // Releases go through PushKey, not straight into the key's state, so the key is listed for the
    // next BeginFrame to step.
    for (size_t i = 0; i < s.keys.size(); ++i)
        if (s.keys[i].after()) PushKey(s, i, false);
    for (auto& m : s.mouse) m.ReleaseIfHeld();
}

// Tries the name as a physical key first, then as a key of the current layout, translated back to
// its scancode.
SDL_Scancode ScancodeFromName(std::string_view name) {
    std::string n(name);
    SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) {
        SDL_Keycode kc = SDL_GetKeyFromName(n.c_str());
        if (kc != SDLK_UNKNOWN) sc = SDL_GetScancodeFromKey(kc);
    }
    // The insert succeeds only the first time, so a bad name polled every frame is logged once.
    if (sc == SDL_SCANCODE_UNKNOWN && S().unknownKeyNames.insert(n).second)
        Log::Warning("input: unknown key name '" + n + "'");
    return sc;
}

}  // namespace

// Keeps changingKeys free of duplicates: a key with queued changes or a current edge is already
// listed, so this is checked before Push alters it. A second entry would make BeginFrame step the
// key twice in one frame. The scancode is not range-checked here; callers must do that.
void input_detail::PushKey(State& s, size_t scancode, bool pressed) {
    EdgeState& k = s.keys[scancode];
    bool listed = !k.pending.empty() || k.down || k.up;
    k.Push(pressed);
    if (!listed && !k.pending.empty()) s.changingKeys.push_back(scancode);
}

namespace {
// Null for an unknown or out-of-range scancode, which the key queries turn into false.
const EdgeState* Key(SDL_Scancode sc) {
    if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return nullptr;
    return &S().keys[static_cast<size_t>(sc)];
}
}  // namespace

void Input::HandleEvent(const SDL_Event& e) {
    State& s = S();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
            int b = MouseIndex(e.button.button);
            if (b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            s.mouse[static_cast<size_t>(b)].Push(down);
            s.mouseWindow = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            s.mouseWindowId = e.button.windowID;
            s.mouseSeen = true;
            // The left button also acts as a finger, so touch code works with a mouse. The other
            // two are buttons only.
            if (b == 0) {
                Vec2 p = ToScreen(s.mouseWindow, e.button.windowID);
                if (down) s.touches.Down(TouchSource::Mouse, kMouseKey, 0, p, 0);
                else s.touches.Up(TouchSource::Mouse, kMouseKey, 0, p);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.mouseWindow = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            s.mouseWindowId = e.motion.windowID;
            s.mouseSeen = true;
            s.touches.Move(TouchSource::Mouse, kMouseKey, 0, ToScreen(s.mouseWindow, e.motion.windowID));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Undoes the direction SDL reports as flipped: a preciseY of 1 then counts as -1.
            // Amounts add up until the next BeginFrame.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            s.wheelPending += Vec2{e.wheel.preciseX, e.wheel.preciseY} * flip;
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up from the mouse
            // Finger positions are fractions of the window, so they become window coordinates
            // first: 0.5 across an 800 wide window is 400.
            Vec2 size = WindowSize(e.tfinger.windowID);
            Vec2 p = ToScreen({e.tfinger.x * size.x, e.tfinger.y * size.y}, e.tfinger.windowID);
            int64_t dev = e.tfinger.touchId, fid = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) s.touches.Down(TouchSource::Screen, dev, fid, p, -1);
            else if (e.type == SDL_FINGERMOTION) s.touches.Move(TouchSource::Screen, dev, fid, p);
            else s.touches.Up(TouchSource::Screen, dev, fid, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is not a new press, so it must not queue another one.
            if (e.key.repeat) break;
            SDL_Scancode sc = e.key.keysym.scancode;
            // The scancode indexes the key array, so it has to be within range.
            if (sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) break;
            PushKey(s, static_cast<size_t>(sc), e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                s.windowW = e.window.data1;
                s.windowH = e.window.data2;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                LoseFocus();
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            LoseFocus();
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            HandleGamepadEvent(e);
            break;
        default: break;
    }
}

// Call once per frame, after that frame's events and before anything queries input.
void Input::BeginFrame() {
    State& s = S();
    ++s.frame;
    s.touches.BeginFrame();
    // Only listed keys are stepped, not the whole keyboard. A key with nothing queued and no edge
    // leaves the list even while it is held.
    for (size_t i = 0; i < s.changingKeys.size();) {
        EdgeState& k = s.keys[s.changingKeys[i]];
        k.Step();
        if (k.pending.empty() && !k.down && !k.up) {
            // The last entry takes the freed place and i stays put, so the moved key is still
            // stepped this frame.
            s.changingKeys[i] = s.changingKeys.back();
            s.changingKeys.pop_back();
        } else {
            ++i;
        }
    }
    for (auto& m : s.mouse) m.Step();
    // The frame sees the total scrolled since the previous BeginFrame, and zero if there was none.
    s.wheel = s.wheelPending;
    s.wheelPending = {};
    StepGamepads();
}

// Gamepads are closed while the old state still exists. The new state also forgets the window
// size, draw area, injected touches, frame count and the names already warned about.
void Input::Reset() {
    State& s = S();
    CloseGamepads();
    s = State{};
}

long Input::frame() { return S().frame; }

// ---- touches ----

int Input::touchCount() { return static_cast<int>(S().touches.touches().size()); }

// A bad index logs a warning and returns a default Touch.
Touch Input::GetTouch(int index) {
    const auto& t = S().touches.touches();
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::Warning("input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(t.size()) + " touches");
        return {};
    }
    return t[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches.touches(); }

// The pointer leads into the live touch list, so look the finger up again each frame instead of
// keeping it.
const Touch* Input::FindTouch(int fingerId) {
    for (const auto& t : S().touches.touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Injected positions are already screen points and skip ToScreen. The Virtual source keeps these
// contacts apart from mouse and screen ones, even with equal ids.
void Input::InjectTouchDown(int fingerId, Vec2 p) { S().touches.Down(TouchSource::Virtual, fingerId, 0, p, fingerId); }
void Input::InjectTouchMove(int fingerId, Vec2 p) { S().touches.Move(TouchSource::Virtual, fingerId, 0, p); }
void Input::InjectTouchUp(int fingerId, Vec2 p) { S().touches.Up(TouchSource::Virtual, fingerId, 0, p); }
void Input::InjectTouchUp(int fingerId) { S().touches.Up(TouchSource::Virtual, fingerId, 0); }
void Input::InjectTouchCancel(int fingerId) { S().touches.Cancel(TouchSource::Virtual, fingerId, 0); }

// ---- window ----

void Input::SetWindowSize(int width, int height) {
    S().windowW = width;
    S().windowH = height;
}

// Takes window coordinates. With x 100, width 600 and a 1200 wide screen, window x 400 becomes
// (400 - 100) * 1200 / 600 = 600.
void Input::SetDrawArea(float x, float y, float width, float height) {
    State& s = S();
    s.hasArea = true;
    s.areaX = x;
    s.areaY = y;
    s.areaW = width;
    s.areaH = height;
}

void Input::ClearDrawArea() { S().hasArea = false; }

// Window id 0 skips the SDL lookup, leaving the recorded size or the screen's.
Vec2 Input::WindowToScreenPoint(Vec2 windowPoint) { return ToScreen(windowPoint, 0); }

// ---- keyboard ----

bool Input::GetKey(SDL_Scancode key) { auto* k = Key(key); return k && k->held; }
bool Input::GetKeyDown(SDL_Scancode key) { auto* k = Key(key); return k && k->down; }
bool Input::GetKeyUp(SDL_Scancode key) { auto* k = Key(key); return k && k->up; }
// The name is resolved on every call; an unknown one reads as not held.
bool Input::GetKey(std::string_view name) { return GetKey(ScancodeFromName(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(ScancodeFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(ScancodeFromName(name)); }

// Counts keys and the three mouse buttons, not touches or gamepads.
bool Input::anyKey() {
    for (auto& k : S().keys)
        if (k.held) return true;
    for (auto& m : S().mouse)
        if (m.held) return true;
    return false;
}

bool Input::anyKeyDown() {
    for (auto& k : S().keys)
        if (k.down) return true;
    for (auto& m : S().mouse)
        if (m.down) return true;
    return false;
}

// ---- mouse ----

bool Input::mousePresent() { return S().mouseSeen; }

// Converted on each call, so a new window size or draw area takes effect without another mouse
// event.
Vec2 Input::mousePosition() { return ToScreen(S().mouseWindow, S().mouseWindowId); }

// Buttons are 0 left, 1 right, 2 middle; any other number reads as false.
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && S().mouse[static_cast<size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < 3 && S().mouse[static_cast<size_t>(button)].down;
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < 3 && S().mouse[static_cast<size_t>(button)].up;
}
Vec2 Input::mouseScrollDelta() { return S().wheel; }

}  // namespace qv
