#pragma once
// Combat's own enumerations and the body-part names; DirectionFire, OwnArrow and
// BodyPart_StickMan are the game's shared ones.
#include <array>
#include <string_view>

#include "core/game_enums.hpp"

// Collider node names: an arrow reads the struck part from its collider's name.
constexpr std::array<std::string_view, kBodyPartCount> kBodyPartNames{
    "Head",       "Torso",      "R_ArmLower", "R_ArmUpper", "L_ArmLower", "L_ArmUpper",
    "R_LegUpper", "R_LegLower", "R_Foot",     "L_LegUpper", "L_LegLower", "L_Foot"};

constexpr std::string_view BodyPartName(BodyPart_StickMan p) { return kBodyPartNames[static_cast<int>(p)]; }

enum class StateStickMan { None = 0, Idle = 1, Shooting = 2, OnHit = 3 };
