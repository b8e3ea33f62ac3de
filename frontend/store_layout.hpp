#pragma once
// What the bow store and the outfit store share in laying out their rows and showing a fighter:
// both bars must read the same scale, since each shows the health the fighter has in a match.
#include <string>

namespace qv {
class Node;
}  // namespace qv

namespace StoreLayout {

// The fighter's own health, before any outfit (the player's template).
constexpr float kPlayerBaseHealth = 6.f;
// The health and damage bars are full at these.
constexpr float kHealthBarFull = 60.f;
constexpr float kDamageBarFull = 25.f;

// A column of a row: anchored at the row's left edge, full height, `width` wide, at `x`.
qv::Node* Group(qv::Node* parent, const std::string& name, float x, float width);
// Moves a cell to (x, y) in its column.
void Place(qv::Node* cell, float x, float y);

}  // namespace StoreLayout
