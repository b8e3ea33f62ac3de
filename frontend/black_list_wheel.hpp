#pragma once
// The completion panel's prize wheel as numbers: five prizes (four coin amounts and one bow) lit
// one after another, about twenty steps of 0.1 s, never stopping on the prize already taken in
// this completion; the refreshed coin amounts; the prize a spin ends on. The panel animates these
// steps; keeping them here lets the odds and the skip rule be checked without a panel.
#include <utility>

struct BlackListWheel {
    static constexpr int kPrizes = 5;
    static constexpr int kCoinPrizes = 4;
    static constexpr int kBowPrize = 4;
    static constexpr int kNone = -2;          // no prize taken yet in this completion
    static constexpr float kStepSeconds = 0.1f;
    static constexpr int kFirstBow = 1, kLastBow = 11;  // the bow prize is one of these ids
    static constexpr int kBowWithoutPicture = 250;      // coins for a bow prize shown without its bow
    static constexpr int kBowTradeCoins = 500;          // coins for trading the bow with the ladder spent

    // The step count a draw r in [0, 1] asks for: 24 below 0.04, 20 below 0.30, 21 below 0.58,
    // 22 below 0.82, else 23.
    static int StopCount(float r);
    // Where the wheel stops for a drawn count and the prize taken (kNone for none): one step short
    // when the count would land on the taken prize (prize 0 taken is skipped by the steps instead).
    static int StopStep(int count, int taken);
    // Where it starts: at 1 when prize 0 is taken, else 0.
    static int StartStep(int taken);
    // One step on from `step`: the next one, or the one after when the next is the taken prize.
    static int NextStep(int step, int taken);
    // The prize lit at a step.
    static int PrizeAt(int step);
    // The step the wheel ends on from its start, stepping until it reaches the stop step.
    static int EndStep(int count, int taken);

    // The range [low, high] a refreshed amount of base `base` is drawn from on refresh number
    // `countRefresh` (1 for the first): 2 base to 4 base - 1 for the first three, 4 base to
    // 8 base - 1 from the fourth. A base of 0 or less (a bad authored amount) gives {0, 0}.
    static std::pair<int, int> RefreshRange(int base, int countRefresh);
    // One amount drawn from that range with the game's random source.
    static int DrawRefresh(int base, int countRefresh);
    // The bow of a bow prize, uniform from kFirstBow to kLastBow.
    static int DrawBow();

    // True for a prize index 0 to 4.
    static bool IsPrize(int prize) { return prize >= 0 && prize < kPrizes; }
};
