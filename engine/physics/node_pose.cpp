#include "engine/physics/node_pose.hpp"

#include "engine/core/node.hpp"

namespace qv::phys {

void SetNodeWorldPose(Node& node, Vec2 p, float angle) {
    // Node::SetRotation adds rotations up the tree, which turns the wrong way under a mirrored
    // parent; solve the local rotation through the parent's matrix instead.
    Vec2 dir{std::cos(angle), std::sin(angle)};
    if (Node* parent = node.parent()) dir = parent->WorldMatrix().Inverse().ApplyVector(dir);
    if (node.localScale.x < 0) dir = -dir;
    if (node.localScale.x != 0 && dir.SqrLength() > 0) node.localRotation = std::atan2(dir.y, dir.x) * kRad2Deg;
    Vec3 cur = node.GetPosition();
    node.SetPosition({p.x, p.y, cur.z});
}

}  // namespace qv::phys
