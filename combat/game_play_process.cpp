#include "combat/game_play_process.hpp"

#include <cmath>

float GamePlayProcess::CaculateAngle(float angle) {
    if (angle > 0.f) return qv::kPi - angle;
    return -(angle + qv::kPi);
}

qv::Vec2 GamePlayProcess::FindCircleIntersection(float x0, float y0, float r0, float x1, float y1, float r1,
                                                 bool isDirRight) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float d = std::sqrt(dx * dx + dy * dy);
    // No line between the centres to measure along: the shoulder (or hip) itself is the only
    // sensible answer, and it keeps NaN out of the pose.
    if (!(d > 0.f) || !std::isfinite(d)) return {x0, y0};
    const float a = (r0 * r0 - r1 * r1 + d * d) / (2.f * d);
    const float px = x0 + dx * a / d;
    const float py = y0 + dy * a / d;
    const float h = (r0 * r0 > a * a) ? std::sqrt(r0 * r0 - a * a) : 0.f;
    if (isDirRight) return {px + dy * h / d, py - dx * h / d};
    return {px - dy * h / d, py + dx * h / d};
}
