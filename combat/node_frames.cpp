/*
 * Re-parents a node, then solves its local scale and rotation from the world matrix saved
 * beforehand.
 */
#include "combat/node_frames.hpp"

#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"

void SetParentKeepingWorld(qv::Node& node, qv::Node* parent) {
    const qv::Mat2D world = node.WorldMatrix();
    const qv::Vec3 worldPos = node.GetPosition();
    node.SetParent(parent, false);
    qv::Node* p = node.parent();
    const qv::Mat2D local = p ? p->WorldMatrix().Inverse() * world : world;
    float sx = std::sqrt(local.a * local.a + local.b * local.b);
    const float sy = std::sqrt(local.c * local.c + local.d * local.d);
    // A negative determinant means mirroring. The flip goes into the x scale, and dividing by the
    // signed sx below keeps it out of the angle.
    if (local.Det() < 0.f) sx = -sx;
    if (sx != 0.f) node.SetLocalRotation(std::atan2(local.b / sx, local.a / sx) * qv::kRad2Deg);
    node.SetLocalScale({sx, sy, node.localScale().z});
    node.SetPosition(worldPos);
}
