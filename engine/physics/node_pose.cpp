#include "engine/physics/node_pose.hpp"

#include "engine/core/node.hpp"

namespace qv::phys {

void SetNodeWorldPose(Node& node, Vec2 p, float angle) {
    // Node::SetRotation adds rotations up the tree, which turns the wrong way under a mirrored
    // parent; solve the local rotation through the parent's matrix instead.
    Node* parent = node.parent();
    Mat2D toLocal = parent ? parent->WorldMatrix().Inverse() : Mat2D{};
    Vec2 dir = toLocal.ApplyVector({std::cos(angle), std::sin(angle)});
    if (node.localScale().x < 0) dir = -dir;
    if (node.localScale().x != 0 && dir.SqrLength() > 0) node.SetLocalRotation(std::atan2(dir.y, dir.x) * kRad2Deg);
    // The depth (z) stays the node's own.
    Vec2 local = toLocal.Apply(p);
    node.SetLocalPosition({local.x, local.y, node.localPosition().z});
}

}  // namespace qv::phys
