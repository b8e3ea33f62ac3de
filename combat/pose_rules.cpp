/*
 * Pure geometry for the fighter's pose: StepSway advances the idle motion in the caller's Sway,
 * and the solvers turn joint positions into world rotations in degrees. Nothing is stored here
 * between calls.
 */
#include "combat/pose_rules.hpp"

#include <cmath>

#include "combat/game_play_process.hpp"

namespace PoseRules {

void StepSway(Sway& s, float t, float speed, float speedAngle, float restY) {
    s.curPos += t * speed * s.dir;
    s.curAngle += t * speedAngle * (-s.dir);
    // Clamping to the limit keeps the next, perhaps shorter, step from still being outside and
    // turning again. With restY 1, a step to 0.79 is set to 0.8 and dir becomes +1.
    if (s.curPos < restY - kSwayDepth) {
        s.dir = -s.dir;
        s.curPos = restY - kSwayDepth;
    } else if (s.curPos > restY) {
        s.dir = -s.dir;
        s.curPos = restY;
    }
}

TwoBone SolveLeg(qv::Vec2 hip, qv::Vec2 foot, float r0, bool facesRight) {
    TwoBone r;
    r.joint = GamePlayProcess::FindCircleIntersection(hip.x, hip.y, r0, foot.x, foot.y, r0, !facesRight);
    // A knee straight below the hip gives -90 + 90 = 0 degrees, the bone's hanging rest position.
    r.upperDeg = (std::atan2(r.joint.y - hip.y, r.joint.x - hip.x) + qv::kPi / 2.f) * qv::kRad2Deg;
    r.lowerDeg = (std::atan2(r.joint.y - foot.y, r.joint.x - foot.x) - qv::kPi / 2.f) * qv::kRad2Deg;
    return r;
}

TwoBone SolveStringArm(qv::Vec2 shoulder, qv::Vec2 hand, float r0, bool facesRight) {
    TwoBone r;
    r.joint = GamePlayProcess::FindCircleIntersection(shoulder.x, shoulder.y, r0, hand.x, hand.y, r0, facesRight);
    float u = std::atan2(r.joint.y - shoulder.y, r.joint.x - shoulder.x);
    float w = std::atan2(hand.y - r.joint.y, hand.x - r.joint.x);
    // Facing left, a bone pointing along world -x measures 180 degrees; the added half turn makes
    // that 360, no visible rotation.
    if (!facesRight) {
        u += qv::kPi;
        w += qv::kPi;
    }
    r.upperDeg = u * qv::kRad2Deg;
    r.lowerDeg = w * qv::kRad2Deg;
    return r;
}

float BowArmRotation(qv::Vec2 shoulder, qv::Vec2 armFollow, bool facesRight) {
    float theta = std::atan2(shoulder.y - armFollow.y, shoulder.x - armFollow.x);
    if (facesRight) theta += qv::kPi;
    return theta * qv::kRad2Deg;
}

}  // namespace PoseRules
