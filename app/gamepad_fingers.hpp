#pragma once
// Gamepads as fingers, for a desktop without a touch screen. Each pad plays one virtual finger on
// its own half of the screen through the injected-touch path, so the fighters read it exactly as
// they read a person's finger: holding a trigger (or A, or a shoulder button) puts the finger down
// at the half's anchor point, the left stick pulls it away from there (the drag that draws the
// bow), letting go lifts it (the shot).
//
// Halves: with two pads, the first plays the left half and the second the right half; a single
// pad plays the right half in a two-player match (the mouse plays the left one) and the player's
// own side in the campaign. Fingers only exist while a match runs, so the pads never tap menus.
#include <array>
#include <vector>

#include "engine/core/math.hpp"

class GamepadFingers {
public:
    // What one pad asks for this frame.
    struct PadInput {
        int padId = -1;   // stable id of the pad (SDL instance id); -1: no pad
        qv::Vec2 stick;   // -1..1, y up, dead zone already removed
        bool hold = false;
    };
    // Where the fingers play.
    enum class Mode { Off, Campaign, TwoPlayer };

    // Finger ids the touch list shows; real fingers count up from 0 and the autoplay player
    // uses 900, so these stay clear of both.
    static constexpr int kFirstFingerId = 970;
    // Stick at full tilt pulls this far in world units (a bow counts at most about 4.6).
    float pullWorldUnits = 5.f;
    // A trigger counts as held from this far in.
    float triggerThreshold = 0.4f;
    // Anchor of each half as a fraction of the screen (left half, right half), clear of the
    // two-player HUD's back button and score texts.
    qv::Vec2 anchorLeft{0.25f, 0.42f}, anchorRight{0.75f, 0.42f};

    // Once per frame after qv::Input::BeginFrame(): reads the connected pads and the game state
    // and moves the fingers; the touches show in the touch list from the next frame.
    void Update();
    // The same with the pads and the mode given (tests, and Update's own work).
    void Update(const std::vector<PadInput>& pads, Mode mode, int control);
    // Lifts every finger that is down (the window lost focus, the app shuts down).
    void ReleaseAll();

    // Which half (0 left, 1 right) the pad at `index` of `count` connected pads plays; -1: none
    // (a third pad, or a second one in the campaign, which has a single player).
    static int HalfOf(int index, int count, Mode mode, int control);
    // The finger's screen point for a stick position: the anchor moved by stick x pull.
    static qv::Vec2 FingerPoint(qv::Vec2 anchor, qv::Vec2 stick, float pullPixels);
    // The pads as Input reports them this frame.
    std::vector<PadInput> ReadPads() const;
    // The mode the game is in: a running match of either kind, else Off.
    static Mode CurrentMode();

    bool IsDown(int half) const { return half >= 0 && half < 2 && fingers_[static_cast<size_t>(half)].down; }
    qv::Vec2 PositionOf(int half) const { return fingers_[static_cast<size_t>(half & 1)].position; }

private:
    struct Finger {
        bool down = false;
        int padId = -1;  // the pad holding it
        qv::Vec2 position;
    };
    qv::Vec2 AnchorOf(int half) const;
    void Lift(int half);
    std::array<Finger, 2> fingers_{};
};
