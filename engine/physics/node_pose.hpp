#pragma once
// Reading and writing a node's world pose as a rigid body sees it. Internal to the physics module.
//
// A body's pose is the origin of its node's world matrix and the direction of the node's local +x
// axis in the world, so mirrored (negative scale) and rotated parents put bodies and shapes exactly
// where the node is drawn. Everything else in the node's matrix (scale, mirroring) is baked into the
// shapes relative to that pose.
#include <cmath>

#include "engine/core/math.hpp"

namespace qv {
class Node;
}

namespace qv::phys {

struct Pose {
    Vec2 p;
    float angle = 0;  // radians
    bool operator==(const Pose&) const = default;
};

inline Pose PoseOf(const Mat2D& m) { return {{m.tx, m.ty}, std::atan2(m.b, m.a)}; }
inline bool Finite(const Pose& q) { return std::isfinite(q.p.x) && std::isfinite(q.p.y) && std::isfinite(q.angle); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The rigid part of a node's matrix (origin and +x direction), without going through an angle.
inline Mat2D RigidPart(const Mat2D& m) {
    float len = std::sqrt(m.a * m.a + m.b * m.b);
    if (!(len > 0)) return {1, 0, 0, 1, m.tx, m.ty};
    float c = m.a / len, s = m.b / len;
    return {c, s, -s, c, m.tx, m.ty};
}

// Inverse of a rigid matrix: transpose the rotation.
inline Mat2D RigidInverse(const Mat2D& r) {
    return {r.a, r.c, r.b, r.d, -(r.a * r.tx + r.b * r.ty), -(r.c * r.tx + r.d * r.ty)};
}

inline Mat2D RigidMatrix(const Pose& q) {
    float c = std::cos(q.angle), s = std::sin(q.angle);
    return {c, s, -s, c, q.p.x, q.p.y};
}

// Into (-pi, pi].
inline float WrapAngle(float a) {
    a = std::remainder(a, 2 * kPi);
    return a <= -kPi ? a + 2 * kPi : a;
}

// Moves the node so that its world origin is p and its local +x axis points along angle.
void SetNodeWorldPose(Node& node, Vec2 p, float angle);

}  // namespace qv::phys
