#pragma once
// A fighter's health arithmetic and item rules, free of scene objects.
#include <string>

#include "engine/core/math.hpp"

namespace StickManRules {

// Health lost to an arrow: the head counts double.
inline float HitLoss(float damage, bool isHead) { return isHead ? 2.f * damage : damage; }

// Floating damage number: health is shown times ten, rounded (halves to even).
std::string DamageText(float dame);

constexpr qv::Color kHeadDamageColor{1.f, 0.92156863f, 0.015686275f, 1.f};  // yellow
constexpr qv::Color kBodyDamageColor{1.f, 1.f, 1.f, 1.f};                  // white

// One burn tick (0.02 s, up to 100 of them): a computer boss burns by the arrow's damage
// spread over the ticks, everyone else by a fixed sliver.
inline float BurnTickLoss(float amount, bool isComputerBoss) { return isComputerBoss ? amount / 100.f : 0.011f; }
constexpr int kBurnTicks = 100;
constexpr float kBurnTickSeconds = 0.02f;

// Nobody loses once the result is in: a human fighter is held at 1 health after the match ended.
inline float HoldAfterResult(float curHp, bool isHuman, bool isEndGame) {
    return (isEndGame && isHuman && curHp <= 0.f) ? 1.f : curHp;
}

// Heal and shield items: a free one (revive), one owned, or one bought for `price` coins.
enum class ItemPayment { Free, UseOwned, Buy, Refused };
inline ItemPayment DecideItemPayment(bool isRevive, int owned, int gold, int price) {
    if (isRevive) return ItemPayment::Free;
    if (owned <= 0) return gold < price ? ItemPayment::Refused : ItemPayment::Buy;
    return ItemPayment::UseOwned;
}

// A heal restores a human fighter fully and gives anyone else 5 health.
inline float HealedHp(float curHp, float hp, bool isHuman) { return isHuman ? hp : std::min(curHp + 5.f, hp); }

// Which player of the two-player mode a fighter at world x is: 1, 2, or 0 at exactly x = 0.
inline int PlayerNumberAt(float x, int control) {
    if ((x < 0.f && control == 0) || (x > 0.f && control == 1)) return 1;
    if ((x < 0.f && control == 1) || (x > 0.f && control == 0)) return 2;
    return 0;
}

// A health bar falls by 0.1 a tick towards the health left; it never animates upwards.
inline float NextBarFill(float fill, float target) { return std::max(fill - 0.1f, target); }

}  // namespace StickManRules
