#pragma once
// One bow of the catalogue as authored: every configured value of a bow. The combat code builds
// the bow object from it; the stores and the black list read it.
#include <string>

#include "engine/core/math.hpp"

// Colours and proportions of the procedural bow and its arrows.
struct BowArt {
    qv::Color limb{0.55f, 0.36f, 0.2f, 1};    // the two limbs
    qv::Color grip{0.3f, 0.18f, 0.1f, 1};     // the handle in the middle
    qv::Color string{0.93f, 0.9f, 0.82f, 1};  // the bow string
    qv::Color shaft{0.72f, 0.55f, 0.35f, 1};  // arrow shaft
    qv::Color head{0.55f, 0.58f, 0.62f, 1};   // arrowhead
    qv::Color fletching{0.85f, 0.2f, 0.15f, 1};
    qv::Color glow{0, 0, 0, 0};  // aura around the limbs; clear for none
    float length = 2.4f;         // tip to tip, world units
    float curve = 0.3f;          // 0 straight limbs, 1 a deep recurve
};

struct BowRecord {
    int id = 0;
    std::string nameBow;                  // display name in the stores and prize panels
    std::string idAnim;                   // the bow's name in the menu character's animation
    float damage = 3.f;                   // per arrow, before upgrades
    int range = 4;                        // spacing (physics steps) of the five dots of the short aim hint
    float maxAngle = 60.f;                // degrees above or below the horizontal
    float ratioPerForce = 7.f;            // launch speed per world unit of pull
    float maxForce = 4.6f;                // longest pull that counts, world units
    float diffYToTrippleArrow = 0.f;      // vertical spacing of the extra arrows on the string
    float diffAngleToTrippleArrow = 0.f;  // vertical launch speed fanning the arrows of "together" bows
    bool isTrippleArrowTogether = false;
    bool isDoubleArrowTogether = false;
    bool isTrippleArrowDiscrete = false;
    bool isDoubleArrowDiscrete = false;
    bool isFireArrow = false;
    bool isIceArrow = false;
    bool isBombArrow = false;
    float timeFreeze = 0.f;       // seconds a hit fighter stays frozen (ice bows)
    bool isAddItem = false;       // nocked arrows get the extra arrows and the effect
    bool isBonusBow = false;      // one of the special bows every player owns
    bool isDailyMission = false;  // the weekly mission reward bow
    BowArt art;

    // 2 for both double kinds, 3 for both triple kinds, else 1 (the store's arrow count).
    int ArrowsPerShot() const {
        if (isDoubleArrowDiscrete || isDoubleArrowTogether) return 2;
        if (isTrippleArrowDiscrete || isTrippleArrowTogether) return 3;
        return 1;
    }
    bool HasEffect() const { return isFireArrow || isIceArrow || isBombArrow; }
    bool IsMultiArrow() const { return ArrowsPerShot() > 1; }
};
