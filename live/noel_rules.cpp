#include "live/noel_rules.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/time_gift_rules.hpp"

namespace NoelRules {

AmountRange AmountOf(int gift) {
    switch (gift) {
        case 1:
            return {35, 49};
        case 2:
            return {50, 99};
        case 3:
            return {125, 199};
        default:
            return {0, 0};
    }
}

bool IsDrawnAmount(int gift, int amount) {
    const AmountRange r = AmountOf(gift);
    return amount >= r.min && amount < r.end;
}

const char* InTimeAnimation(int gift) { return gift == 2 ? "in_time" : "in-time"; }

// The menu boxes count and show their time exactly as the main menu's timed gift does.
int SecondsLeft(int minutes, float elapsed) { return TimeGiftRules::SecondsLeft(minutes, elapsed); }
std::string CountdownText(int secondsLeft) { return TimeGiftRules::CountdownText(secondsLeft); }

float DropChance(bool firstToday, float secondsSinceStart) {
    if (firstToday) return 1.f;
    const float t = std::isfinite(secondsSinceStart) ? std::max(0.f, secondsSinceStart) : 0.f;
    // Past about 428 s the clamp holds it at 0.3; the power is not evaluated out of range.
    if (t > 1000.f) return 0.3f;
    return std::clamp(0.1f * std::pow(1.08f, t / 30.f), 0.1f, 0.3f);
}

}  // namespace NoelRules
