#pragma once
// The two-player match's clock, on the two-player panel: it counts the match's seconds while the
// match runs and the panel is shown, shows what is left (at most one minute), and ends the match
// when the time is up.
#include <string>

#include "engine/core/behaviour.hpp"

class Mode2PlayerController : public qv::Behaviour {
public:
    int timeMode2Player = 1;             // authored: the match length in minutes
    float timePlayCurMode2Player = 0.f;  // seconds elapsed

    // The match starts: elapsed 0 and the clock runs.
    void OnStartMode2Player();
    // Every frame while the clock runs.
    void Update() override;

    // What the clock shows after `elapsed` seconds of a match of `matchSeconds`:
    // min(max(matchSeconds - floor(elapsed), 0), 60).
    static int ShownSeconds(int matchSeconds, float elapsed);
    // "0" + minutes, then " 0" + seconds under ten or " " + seconds: 60 "01 00", 59 "00 59",
    // 5 "00 05", 0 "00 00". A negative time shows as 0.
    static std::string ClockText(int time);
};
