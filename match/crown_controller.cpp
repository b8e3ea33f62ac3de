/*
 * Places the marker 0.48 along the head's up direction plus 1.5 straight up; at 90 degrees that is
 * 0.48 left, 1.5 up.
 */
#include "match/crown_controller.hpp"

#include <cmath>

#include "engine/core/node.hpp"

void CrownController::LateUpdate() {
    const qv::Node* t = target.get();
    if (!t) return;
    const qv::Vec3 p = t->GetPosition();
    const float a = t->GetRotation() * qv::kDeg2Rad;
    node()->SetPosition({p.x - std::sin(a) * kAlong, p.y + std::cos(a) * kAlong + kAbove, node()->GetPosition().z});
    node()->SetRotation(0.f);
}
