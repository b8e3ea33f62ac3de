#pragma once
// The computed pose: idle sway, the two-bone legs and string arm, the straight bow arm.
#include "engine/core/math.hpp"

namespace PoseRules {

// Length of each leg bone.
constexpr float kLegBone = 1.27f;
// The torso sinks at most this far below its rest height.
constexpr float kSwayDepth = 0.2f;
// Sway begins with the bow at 55 degrees, sinking first.
constexpr float kSwayStartAngle = 0.9599311f;

struct Sway {
    float curPos = 0.f;    // torso local height
    float curAngle = 0.f;  // bow angle, radians
    float dir = -1.f;      // +1 rising, -1 sinking
};
// One frame of sway of t seconds: the bow angle grows while the torso sinks and shrinks while
// it rises; the torso turns at its rest height and 0.2 below it.
void StepSway(Sway& s, float t, float speed, float speedAngle, float restY);

struct TwoBone {
    qv::Vec2 joint;     // knee or elbow
    float upperDeg = 0;  // world rotation of the bone from the root (hip or shoulder)
    float lowerDeg = 0;  // world rotation of the other bone
};
// Leg between hip and foot: the knee bends forward (towards the facing); the upper bone hangs
// along its local -y from the hip, the lower bone stands along its local +y on the foot.
TwoBone SolveLeg(qv::Vec2 hip, qv::Vec2 foot, float r0, bool facesRight);

// String arm from shoulder to hand; both bones point along local +x when facing right and
// along local -x when facing left.
TwoBone SolveStringArm(qv::Vec2 shoulder, qv::Vec2 hand, float r0, bool facesRight);

// World rotation (degrees) of the straight bow arm pointing from the shoulder at armFollow.
float BowArmRotation(qv::Vec2 shoulder, qv::Vec2 armFollow, bool facesRight);

}  // namespace PoseRules
