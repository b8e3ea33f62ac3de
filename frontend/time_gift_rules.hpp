#pragma once
// The main menu's timed gift, free of scene objects: how long the current interval still runs,
// what the countdown shows, which interval follows a claim, and what a claim pays. The timer
// itself ("TimeGift", seconds) and the interval ("TimeOfGift", minutes) live in the profile.
#include <string>

namespace TimeGiftRules {

// The first interval of a new profile and the one every claim ends on.
constexpr int kFirstInterval = 5;
constexpr int kLongestInterval = 20;

// The interval after a claim: 5 -> 10 -> 15 -> 20, and 20 for anything else (a stored 7 too).
int NextInterval(int timeGift);

// Seconds left: timeGift x 60 - ceil(elapsed). Zero or less means the gift is ready. Computed
// wide, so no stored value can overflow it.
int SecondsLeft(int timeGift, float elapsedSeconds);

// The countdown: minutes and seconds, two digits each, one blank between ("04 05", "12 30");
// "00 00" once the gift is ready.
std::string CountdownText(int secondsLeft);

// One of the intervals the game itself stores (5, 10, 15, 20). Any other stored whole number
// still runs as it stands (a 7 is a seven-minute countdown, followed by 20); the menu only logs it.
inline bool IsKnownInterval(int minutes) { return minutes == 5 || minutes == 10 || minutes == 15 || minutes == 20; }

// A stored elapsed time the timer can count on: a negative or non-finite value reads as 0 and
// `corrected` says so.
float UsableElapsed(float stored, bool& corrected);

// The coins of a claim: twice a draw from 30 to 49 (so an even number from 60 to 98).
constexpr int kDrawMin = 30;
constexpr int kDrawEnd = 50;  // excluded
inline int RewardAmount(int draw) { return 2 * draw; }

}  // namespace TimeGiftRules
