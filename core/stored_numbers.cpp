/*
 * Adds integers without wrapping and repairs stored profile values from a table of ranges. The
 * repair rewrites only keys that exist and lie outside their range, so running it again on
 * repaired values moves nothing. Counter updates go through the same saturating sum, so a counter
 * at the top stays there.
 */
#include "core/stored_numbers.hpp"

#include <string>

#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace StoredNumbers {

namespace {

using G = GamePlayVariable;

// Both ends are accepted values: with a range starting at 1, a stored 1 stays and a stored 0
// becomes 1.
struct Range {
    const char* key;
    int lo, hi;
};

// Coins, items, scores, levels and counters. Negative coins, items and counters are not valid.
// (Lists such as the weekly board's bows, "CountMission", are repaired where they are read.)
constexpr Range kRanges[] = {
    {G::gold, 0, INT_MAX},
    {G::maxGold, 0, INT_MAX},
    {G::heal, 0, INT_MAX},
    {G::shield, 0, INT_MAX},
    {G::level, 1, kMaxLevel},
    {G::startLv, 0, kMaxLevel},
    {G::endLv, 0, kMaxLevel},
    {G::curScore, 0, INT_MAX},
    {G::bestScore, 0, INT_MAX},
    {G::enemyCount, 0, INT_MAX},
    {G::headshotCount, 0, INT_MAX},
    {G::arrowShootedCount, 0, INT_MAX},
    {G::countWatchAdsBonus, 0, INT_MAX},
    {G::countPlayModeCampain, 0, INT_MAX},
    {G::countPlayMode2Player, 0, INT_MAX},
    {G::countWinAbsolute, 0, INT_MAX},
    {G::countPassLevel, 0, INT_MAX},
    {G::countUseHeal, 0, INT_MAX},
    {G::countUseShield, 0, INT_MAX},
    {G::countShareGame, 0, INT_MAX},
    {G::countWatchAds, 0, INT_MAX},
    {G::countGiftNoelIngame, 0, INT_MAX},
    {G::countGiftNoel1, 0, INT_MAX},
    {G::countGiftNoel2, 0, INT_MAX},
    {G::countGiftNoel3, 0, INT_MAX},
};

}  // namespace

int Add(int a, int b) {
    int out = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed: INT_MAX + 1 gives INT_MAX.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? INT_MAX : INT_MIN;
    return out;
}

void AddToCounter(const char* key, int n) { qv::PlayerPrefs::SetInt(key, Add(qv::PlayerPrefs::GetInt(key, 0), n)); }

int ClampStored() {
    int moved = 0;
    qv::PrefsTransaction tx;
    for (const Range& r : kRanges) {
        // An absent key stays absent, so whoever reads it still gets their own default.
        if (!qv::PlayerPrefs::HasKey(r.key)) continue;
        const int v = qv::PlayerPrefs::GetInt(r.key, r.lo);
        if (v >= r.lo && v <= r.hi) continue;
        const int c = v < r.lo ? r.lo : r.hi;
        qv::Log::Warning(std::string("profile: stored \"") + r.key + "\" = " + std::to_string(v) + " is outside " +
                         std::to_string(r.lo) + " .. " + std::to_string(r.hi) + "; " + std::to_string(c) + " is used");
        qv::PlayerPrefs::SetInt(r.key, c);
        ++moved;
    }
    return moved;
}

}  // namespace StoredNumbers
