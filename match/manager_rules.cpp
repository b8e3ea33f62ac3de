/*
 * Works out a campaign level's numbers and picks the place of the next enemy or boss. The level
 * functions depend on their arguments alone, with PowF behind their growth curves.
 * ChooseRespawnPlace also draws random numbers, so changing the number or order of its draws
 * changes every later result from the same random sequence. Its two halves handle the mirrored
 * side (control 1, negative x) and the other side, and limits swap between min and max from one to
 * the other.
 */
#include "match/manager_rules.hpp"

#include <cmath>

#include "engine/core/random.hpp"

namespace ManagerRules {

float PowF(float base, float exponent) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

float ExpEnough(int level, float startExpEnough) {
    const float grown = startExpEnough * PowF(1.05f, static_cast<float>(level - 1));
    // Clamped and rounded first, so the late steps can pass the cap. From a start of 10, level 5
    // gives 12.16, rounded to 12; level 30 gives 15 + 1 = 16 and level 45 gives 15 + 2 = 17.
    float exp = std::nearbyint(qv::Mathf::Clamp(grown, startExpEnough, kExpEnoughCap));
    if (level >= 30) exp += static_cast<float>((level - 30) / 10 + 1);
    return exp;
}

float HpEnemy(int level) {
    if (level <= 30) return 6.f;
    // Level 31 gives 0.74 * 0.3 * 30 + 2 = 8.66, rounded to 9, a jump from the flat 6 at level 30.
    // Past level 100 nothing is rounded: level 101 gives 13.15.
    if (level <= 100)
        return std::nearbyint(PowF(0.99f, static_cast<float>(level - 1)) * 0.3f * static_cast<float>(level - 1) + 2.f);
    // 13 is the middle formula's value at level 100 (12.98 rounded).
    return 13.f + static_cast<float>(level - 100) * 0.15f;
}

float HpBoss(int level, float startHp) {
    // Adds 3 for each level after the first: a start of 20 gives 20 at level 1 and 32 at level 5.
    return std::trunc(qv::Mathf::Clamp(startHp + static_cast<float>(3 * level) - 3.f, startHp, kHpBossCap));
}

float DamageBoss(int level) {
    if (level <= 100) return 3.f + PowF(1.05f, static_cast<float>(level - 1)) * 0.05f;
    // 9.261936 is the first formula's value at level 100.
    return 9.261936f + static_cast<float>(level - 100) * 0.05f;
}

// Level 2 gives 9, level 22 gives 49, and from level 23 on the cap of 50 holds.
int BarrierChance(int level) { return level >= 2 ? std::clamp(2 * level + 5, 5, 50) : 0; }

int MovingFightChance(int level) { return level >= 2 ? std::clamp(2 * level, 0, 50) : 0; }

// A standing enemy is never followed in its own row: row 2 leads to 0 or 1, row 1 to 0 or 2, and
// row 0 to 1 or 2.
Place ChooseRespawnPlace(int idPosY, qv::Vec2 prevPos, bool isMove, int control, const EnemySide& side, bool forBoss) {
    using qv::Random;
    const float prevX = prevPos.x;
    Place p;
    if (idPosY < 0 || idPosY > 2) idPosY = 0;
    if (control == 1) {
        // The enemy side is mirrored: -maxX ... -minX.
        const float nearX = -side.minX, farX = -side.maxX;
        if (isMove) {
            // The step away from the middle, as on the other side: stepping towards the middle
            // first and back when that passes the near end would put an enemy that died near
            // the middle 6.5 beyond the far end, off the screen's edge.
            p.x = prevX - kMovingStep;
            // With the far end at -20, a death at -15 would step to -21.5, so the enemy goes to
            // -8.5 instead.
            if (p.x < farX) p.x = prevX + kMovingStep;
            p.row = Random::Range(0, 3);
        } else if (idPosY == 2) {
            if (Random::Range(0, 2) == 1) {
                // The limit keeps the step on the enemy's side: with the near end at -5, a death
                // at -8 and a draw of 6 give -2, held at -5.
                p.x = std::min(prevX + Random::Range(5.f, 10.f), nearX);
                p.row = 1;
            } else {
                p.x = Random::Range(nearX, farX);
                p.row = 0;
            }
        } else if (idPosY == 1) {
            if (Random::Range(0, 2) == 1) {
                p.x = std::min(prevX + Random::Range(5.f, 10.f), nearX);
                p.row = 0;
            } else {
                p.x = std::max(prevX - Random::Range(5.f, 10.f), farX);
                p.row = 2;
            }
        } else if (Random::Range(1, 3) == 2) {
            p.x = forBoss ? Random::Range(-side.row2MinX, -side.row2MaxX) : Random::Range(nearX, farX);
            p.row = 2;
        } else {
            p.x = std::max(prevX - Random::Range(0.f, 10.f), farX);
            p.row = 1;
        }
        return p;
    }
    if (isMove) {
        p.x = prevX + kMovingStep;
        if (p.x > side.maxX) p.x = prevX - kMovingStep;
        p.row = 0;
    } else if (idPosY == 2) {
        if (Random::Range(0, 2) == 1) {
            p.x = std::max(prevX - Random::Range(5.f, 10.f), side.minX);
            p.row = 1;
        } else {
            p.x = Random::Range(side.minX, side.maxX);
            p.row = 0;
        }
    } else if (idPosY == 1) {
        if (Random::Range(0, 2) == 1) {
            p.x = std::max(prevX - Random::Range(5.f, 10.f), side.minX);
            p.row = 0;
        } else {
            p.x = std::min(prevX + Random::Range(5.f, 10.f), side.maxX);
            p.row = 2;
        }
    } else if (Random::Range(1, 3) == 2) {
        p.x = forBoss ? Random::Range(side.row2MinX, side.row2MaxX) : Random::Range(side.minX, side.maxX);
        p.row = 2;
    } else {
        // Only the chosen arm draws, so boss and enemy use up the same number of random values.
        p.x = std::min(prevX + (forBoss ? Random::Range(0.f, 10.f) : Random::Range(5.f, 10.f)), side.maxX);
        p.row = 1;
    }
    return p;
}

}  // namespace ManagerRules
