#pragma once
// The bow's arithmetic, free of scene objects: the aim angle of a drag, the pull and the launch
// speeds, where the nock and the string sit, and the upgrade damage.
#include "engine/core/math.hpp"

namespace BowRules {

// A drag no longer than this neither draws nor fires.
constexpr float kReleaseThreshold = 0.2f;
// The head follows the aim up to 25 degrees either way.
constexpr float kHeadTiltLimit = 0.43633232f;
// Rest pose of the shaft on its circle: 55 degrees.
constexpr float kRestAngleDeg = 55.f;
constexpr float kRestCos = 0.57357645f;
constexpr float kRestSin = 0.81915206f;
// Each upgrade level adds 30 % of the bow's base damage.
constexpr float kUpgradeStep = 0.3f;

inline float Magnitude(qv::Vec3 v) { return v.Length(); }
inline bool IsPull(qv::Vec3 diff) { return Magnitude(diff) > kReleaseThreshold; }

// Aim angle (radians) of a drag: a person pulls away from the target, so a right-facing
// fighter's drag is mirrored; the computer gives its aim direction, folded back into range.
// The result lies in [-maxAngle, +maxAngle] degrees; negative throws the arrow upwards.
float AimAngle(qv::Vec3 diff, bool facesRight, bool isAuto, float maxAngleDeg);

// The pull that counts for speed.
inline float PullForce(qv::Vec3 diff, float maxForce) { return std::min(Magnitude(diff), maxForce); }

struct LaunchSpeeds {
    float horizontal = 0.f;
    float vertical = 0.f;
};
// Speeds of an arrow released at `angle` with `force`: horizontal along the facing, vertical
// from the tangent (a negative angle goes up).
LaunchSpeeds BaseSpeeds(float angle, float force, float ratioPerForce, bool facesRight);

inline float HeadTilt(float angle) { return qv::Mathf::Clamp(angle, -kHeadTiltLimit, kHeadTiltLimit); }

// Nock point for a drag scaled by 5: from rest to full draw over the first world unit of pull.
// A bow that fires two arrows together nocks 0.1 higher so the pair sits about the string.
qv::Vec3 ArrowPositionForDraw(qv::Vec3 minDraw, qv::Vec3 maxDraw, qv::Vec3 v, bool isDoubleArrowTogether);

// Offset of the string's pulled point from the rest nock for a pull of `pull` world units.
qv::Vec3 StringPullOffset(qv::Vec3 minDraw, qv::Vec3 maxDraw, float pull);

// Where the string is drawn to: the nock moved a further 1.25 x arrow scale along the pull.
qv::Vec3 StringPulledPoint(qv::Vec3 minDraw, qv::Vec3 diffToLineBow, float arrowScaleX);

inline bool IsZero(qv::Vec3 v) { return v.x == 0.f && v.y == 0.f && v.z == 0.f; }

// The player's bow damage at an upgrade level.
inline float UpgradedDamage(float damage, int level) {
    if (level > 0) return damage + damage * (static_cast<float>(level) * kUpgradeStep);
    return damage;
}

// How a bow releases its arrows, in the order the flags are tested.
enum class MultiArrowKind { Single, TrippleTogether, TrippleDiscrete, DoubleTogether, DoubleDiscrete };
MultiArrowKind KindOf(bool trippleTogether, bool trippleDiscrete, bool doubleTogether, bool doubleDiscrete);
int ArrowCount(MultiArrowKind kind);

}  // namespace BowRules
