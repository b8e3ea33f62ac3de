/*
 * Turns a campaign level into waits, percentages and rewards through pure functions that keep no
 * state. Most follow one pattern: a curve or a step by level, held between fixed bounds. Shield
 * and teleport thresholds are also multiplied by the wait, so callers must pass the wait the
 * fighter really used.
 */
#include "combat/enemy_rules.hpp"

#include <algorithm>
#include <cmath>

namespace EnemyRules {

namespace {
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
float F(int v) { return static_cast<float>(v); }
}  // namespace

float PowF(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// Level 1 gives 0.5 + 0.1 = 0.6 s, level 31 about 0.47 s, and the 0.2 s floor is reached near
// level 162.
float WaitTime(int level) { return Clamp(0.5f * PowF(0.99f, F(level - 1)) + 0.1f, 0.2f, 0.6f); }

int BossShootThreshold(int level) {
    if (level < 20) return 25;
    // Whole-number division makes the value rise every second level: 20 at level 20, 25 at level
    // 30, and the cap of 85 from level 150.
    return std::clamp(level / 2 + 10, 10, 85);
}

int ShootThreshold(int level, int autoExactly) {
    if (autoExactly == 1) return 100;
    return BossShootThreshold(level);
}

float HitChance(int level, bool isRevive, int autoExactly) {
    if (autoExactly == 1) return 1.f;
    // The first curve runs from about 0.022 at level 1 to 0.086 at level 19; the second starts
    // near 0.137 at level 20 and meets the 0.3 cap around level 130.
    float h = level < 20 ? Clamp(0.02f * PowF(1.08f, F(level)), 0.02f, 0.3f)
                         : Clamp(0.1f * PowF(1.008f, F(level)) + 0.02f, 0.12f, 0.3f);
    // Halving comes after the clamp, so the result may fall below the curve's lower bound.
    if (isRevive) h *= 0.5f;
    return h;
}

// The floor of 0.1 holds at level 1 (0.097 before clamping), and the cap of 0.7 is reached at
// level 27.
float DisplacedShare(int level) { return Clamp(0.09f * PowF(1.08f, F(level)), 0.1f, 0.7f); }

float EnemyShieldThreshold(int level, float waitTime) {
    if (level > 50) return Clamp(F(level) * 0.01f + 5.f, 5.f, 30.f) * waitTime;
    if (level >= 31) return 5.f * waitTime;
    return 0.f;
}

float BossShieldThreshold(int level, float waitTime) {
    if (level >= 36) return Clamp(F(level) * 0.04f + 5.f, 5.f, 20.f) * waitTime;
    // Steps up by one every five levels, from 2 at level 11 to 7 at level 35, before the wait is
    // applied.
    if (level >= 11) return F(std::clamp(level / 5, 2, 10)) * waitTime;
    return 0.f;
}

float TeleportThreshold(int level, float waitTime) {
    // The factor is 15.2 at level 51 and stops growing at 30 from level 125.
    if (level >= 51) return Clamp(F(level) * 0.2f + 5.f, 5.f, 30.f) * waitTime;
    if (level >= 31) return 5.f * waitTime;
    return 0.f;
}

int TeleportRow(int row, int coin) {
    const bool first = coin == 0;
    switch (row) {
        case 2:
            return first ? 0 : 1;
        case 1:
            return first ? 2 : 0;
        default:
            return first ? 1 : 2;
    }
}

KillReward EnemyKill(int level, bool head) {
    KillReward r;
    r.points = level;
    if (head) {
        r.exp = 2;
        r.headshot = true;
        r.points *= 2;
        r.coins = 2;
    } else {
        r.exp = 1;
        r.coins = 1;
    }
    return r;
}

KillReward EnemyBombKill(int level) {
    KillReward r;
    r.points = level;
    r.coins = 1;
    r.exp = 1;
    return r;
}

KillReward BossKill(int level, bool head, int coinDraw) {
    // exp is left at its default of 0 here and in BossBombKill.
    KillReward r;
    r.coins = coinDraw;
    r.points = 5 * level;
    if (head) {
        r.headshot = true;
        r.coins *= 3;
        r.points *= 2;
    }
    // A fifth on top: a head kill's 9 or 12 become 10 or 14; 3 or 4 stay.
    r.coins += static_cast<int>(std::trunc(0.2f * F(r.coins)));
    return r;
}

KillReward BossBombKill(int level, int coinDraw) {
    KillReward r;
    r.coins = coinDraw;
    r.points = 5 * level;
    return r;
}

}  // namespace EnemyRules
