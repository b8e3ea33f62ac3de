/*
 * Turns the gift's minutes and elapsed seconds into time left, countdown text and the next
 * interval, working from its arguments alone and bringing bad stored times into range.
 */
#include "frontend/time_gift_rules.hpp"

#include <climits>
#include <cmath>
#include <cstdint>

namespace TimeGiftRules {

int NextInterval(int timeGift) {
    if (timeGift == 5) return 10;
    if (timeGift == 10) return 15;
    return kLongestInterval;
}

int SecondsLeft(int timeGift, float elapsedSeconds) {
    // A non-finite elapsed time counts as none; a huge one as far past any interval.
    double elapsed = std::isfinite(elapsedSeconds) ? std::ceil(static_cast<double>(elapsedSeconds)) : 0.0;
    double left = static_cast<double>(timeGift) * 60.0 - elapsed;
    // Converting a double outside int's range is undefined, so both ends are clamped before the
    // cast.
    if (left <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (left >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(left);
}

std::string CountdownText(int secondsLeft) {
    if (secondsLeft <= 0) return "00 00";
    const int minutes = secondsLeft / 60;
    const int seconds = secondsLeft % 60;
    // Below 600 the minutes have one digit: 287 gives 4 and 47, shown as "04 47".
    std::string text = secondsLeft < 600 ? "0" + std::to_string(minutes) : std::to_string(minutes);
    text += seconds < 10 ? " 0" : " ";
    text += std::to_string(seconds);
    return text;
}

float UsableElapsed(float stored, bool& corrected) {
    corrected = !std::isfinite(stored) || stored < 0.f;
    return corrected ? 0.f : stored;
}

}  // namespace TimeGiftRules
