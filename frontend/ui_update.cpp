#include "frontend/ui_update.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

void UIUpdate::Update() {
    // Kept within one turn, so a menu left open for hours does not lose precision.
    node()->SetLocalRotation(std::fmod(node()->localRotation() + speed * qv::Time::deltaTime, 360.f));
}
