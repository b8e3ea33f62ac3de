#pragma once
// The Christmas event's arithmetic, free of scene objects: what each menu box pays, how the
// countdown reads, how likely a falling gift is and where it falls.
#include <string>

namespace NoelRules {

constexpr int kBoxCount = 3;
// A box is closed for the day once it has been opened this many times.
constexpr int kOpeningsPerDay = 5;

// The coins of one opening of box `gift` (1 to 3) are a whole number in [min, end).
struct AmountRange {
    int min = 0;
    int end = 0;  // excluded
};
AmountRange AmountOf(int gift);
// Whether a stored amount is one the box can pay (0, "nothing drawn yet", is not).
bool IsDrawnAmount(int gift, int amount);

// The animation of a ready box: box 2's is spelt with an underscore.
const char* InTimeAnimation(int gift);

// Seconds left on a box waiting `minutes` with `elapsed` seconds counted; zero or less: ready.
int SecondsLeft(int minutes, float elapsed);
// "09 59", "10 00", "62 05"; "00 00" at zero or less.
std::string CountdownText(int secondsLeft);

// The falling gift's wait before its roll: 1 s for the first of the day, else a draw in [5, 8].
constexpr float kFirstWaitSeconds = 1.f;
constexpr float kWaitMin = 5.f;
constexpr float kWaitMax = 8.f;
// Seconds of the fall and of the landed box lying on the ground.
constexpr float kFallSeconds = 10.f;
constexpr float kGroundSeconds = 4.f;
// Coins of a burst: 3 or 4.
constexpr int kCoinsMin = 3;
constexpr int kCoinsEnd = 5;  // excluded

// The chance that a roll drops a gift: certain for the first gift of the day, else
// 0.1 x 1.08^(t / 30) held in [0.1, 0.3], t the seconds since the game started.
float DropChance(bool firstToday, float secondsSinceStart);

// The drop's x for the side the player stands on (control 1 mirrors every authored place).
inline float SideX(float x, int control) { return control == 1 ? -x : x; }

}  // namespace NoelRules
