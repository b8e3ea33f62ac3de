/*
 * Turns a drag into the numbers a shot needs: an aim angle, launch speeds, and the points where
 * nock and string sit. The functions keep no state of their own; BowScript passes the angle from
 * AimAngle on to BaseSpeeds and uses the points to pose the bow.
 */
#include "combat/bow_rules.hpp"

#include <cmath>

#include "combat/game_play_process.hpp"

namespace BowRules {

float AimAngle(qv::Vec3 diff, bool facesRight, bool isAuto, float maxAngleDeg) {
    float angle = std::atan2(diff.y, diff.x);
    if (facesRight && !isAuto) angle = GamePlayProcess::CaculateAngle(angle);
    const float maxRad = maxAngleDeg / qv::kRad2Deg;
    // With a limit of 60 degrees, a computer's aim of 153 degrees (to the left) becomes -27 after
    // the half turn, so both facings share one range.
    if (isAuto) {
        if (angle < -maxRad)
            angle += qv::kPi;
        else if (angle > maxRad)
            angle -= qv::kPi;
    }
    return qv::Mathf::Clamp(angle, -maxRad, maxRad);
}

LaunchSpeeds BaseSpeeds(float angle, float force, float ratioPerForce, bool facesRight) {
    LaunchSpeeds s;
    // The angle changes only the vertical part: force 2, ratio 3 and -45 degrees give 6 across and
    // 6 up.
    s.horizontal = force * ratioPerForce * (facesRight ? 1.f : -1.f);
    s.vertical = ratioPerForce * force * (-std::tan(angle));
    return s;
}

qv::Vec3 ArrowPositionForDraw(qv::Vec3 minDraw, qv::Vec3 maxDraw, qv::Vec3 v, bool isDoubleArrowTogether) {
    const float len = Magnitude(v);
    qv::Vec3 p = len >= 5.f ? maxDraw : minDraw + (maxDraw - minDraw) * (len / 5.f);
    if (isDoubleArrowTogether) {
        p.y += 0.1f;
        p.z = 0.f;
    }
    return p;
}

qv::Vec3 StringPullOffset(qv::Vec3 minDraw, qv::Vec3 maxDraw, float pull) {
    qv::Vec3 d = maxDraw - minDraw;
    if (pull < 1.f) d = d * pull;
    return d;
}

qv::Vec3 StringPulledPoint(qv::Vec3 minDraw, qv::Vec3 diffToLineBow, float arrowScaleX) {
    const float len = Magnitude(diffToLineBow);
    // A zero pull has no direction, and its length is a divisor below.
    if (!(len > 0.f)) return minDraw;
    // A pull of 0.5 at scale 1 gives the factor 3.5, so the point lies 1.75 away: the pull plus
    // 1.25.
    return minDraw + diffToLineBow * (1.25f / len * arrowScaleX + 1.f);
}

MultiArrowKind KindOf(bool trippleTogether, bool trippleDiscrete, bool doubleTogether, bool doubleDiscrete) {
    if (trippleTogether) return MultiArrowKind::TrippleTogether;
    if (trippleDiscrete) return MultiArrowKind::TrippleDiscrete;
    if (doubleTogether) return MultiArrowKind::DoubleTogether;
    if (doubleDiscrete) return MultiArrowKind::DoubleDiscrete;
    return MultiArrowKind::Single;
}

int ArrowCount(MultiArrowKind kind) {
    switch (kind) {
        case MultiArrowKind::TrippleTogether:
        case MultiArrowKind::TrippleDiscrete:
            return 3;
        case MultiArrowKind::DoubleTogether:
        case MultiArrowKind::DoubleDiscrete:
            return 2;
        case MultiArrowKind::Single:
            break;
    }
    return 1;
}

}  // namespace BowRules
