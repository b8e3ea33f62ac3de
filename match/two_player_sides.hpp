#pragma once
// The two sides of a two-player match are told apart by colour: each fighter is tinted with its
// side's colour, its health bar filled with it, and its score box marked "P1" or "P2" in it.
#include "engine/core/math.hpp"

struct TwoPlayerSides {
    // Multiplied into every drawing of the fighter: its light outline takes the colour.
    static qv::Color Tint(bool isPlayer1) {
        return isPlayer1 ? qv::Color::FromHex("#8fc8ff") : qv::Color::FromHex("#ffab96");
    }
    static qv::Color Mark(bool isPlayer1) {
        return isPlayer1 ? qv::Color::FromHex("#4da3ff") : qv::Color::FromHex("#ff6b4a");
    }
    static const char* MarkText(bool isPlayer1) { return isPlayer1 ? "P1" : "P2"; }
};
