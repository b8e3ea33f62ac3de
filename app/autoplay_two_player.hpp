#pragma once
// The autoplay player of a two-player match (`quiver --autoplay --two-player`): from the main
// panel it presses the two-player button, then plays both sides with two fingers, each on its own
// half of the screen, through the same injected touches as the campaign's autoplay. Each side aims
// by the arrows' flight rule at the other's torso with an error of its own; the two fingers never
// go down on the same frame (a fighter takes only the newest touch). Deterministic like the
// campaign's: qv::Random and game time only.
#include <array>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

struct RunReport;
class PlayerController;
namespace qv {
class Node;
}

class AutoplayTwoPlayer {
public:
    static constexpr int kFirstFingerId = 910;

    void BeforeFrame();
    // Once the match's end panel is up.
    bool matchEnded() const { return ended_; }
    void Fill(RunReport& report) const;

private:
    struct Side {
        bool down = false;
        int frame = 0;
        int moveFrames = 0, holdFrames = 0;
        qv::Vec2 start, at;
        float nextShotAt = -1.f;
        float errorY = 0.f;
        int shots = 0;
    };
    void PressTwoPlayerButton();
    // The first match's daily check, then the calendar's OK (autoplay_daily.cpp); true while they
    // keep the run from ending.
    bool HandleDailyBonus();
    // The panels the day step opens over the menu (the video ladder, the compensation gift),
    // closed before the two-player button is pressed; true while one is up.
    bool HandleDayStepPanels();
    // Taps `button` with the calendar's finger once it has been seen a moment; true while busy.
    bool TapWhenSeen(qv::Node* button);
    void FillDaily(RunReport& report) const;
    void PlaySide(int index, PlayerController* me, PlayerController* other);
    void Continue(int index, PlayerController* me, PlayerController* other);

    std::array<Side, 2> sides_;
    long lastTouchDownFrame_ = -10;
    int tapFrames_ = -1;
    qv::Vec2 tapPoint_;
    float buttonSeenAt_ = -1.f;
    bool started_ = false;
    bool ended_ = false;
    bool overLogged_ = false;
    int dailyTapFrames_ = -1;  // the calendar's OK is held down this many frames
    qv::Vec2 dailyTapPoint_;
    float dailySeenAt_ = -1.f;
};
