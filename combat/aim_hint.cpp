/*
 * Turns a launch into hint points without keeping state: Dots takes step numbers from Steps and
 * places each through Dot.
 */
#include "combat/aim_hint.hpp"

std::vector<int> AimHint::Steps(bool shortHint, int range) {
    const int spacing = shortHint ? range : kLongSpacing;
    const int bound = shortHint ? kShortDots * range : kLongBound;
    std::vector<int> steps;
    if (bound < 2 || spacing < 1) return steps;
    // A short hint with range 4 has bound 20 and gives 1, 5, 9, 13, 17; range 1 gives only 1 to 4.
    for (int c = 1; c < bound; c += spacing) steps.push_back(c);
    return steps;
}

qv::Vec2 AimHint::Dot(qv::Vec2 start, float h, float v, int step, float gravity, float dt) {
    const float c = static_cast<float>(step);
    // Gravity adds up as 0 + 1 + ... + (c - 1), so step 1 has no drop and step 3 has dropped 3 *
    // gravity * dt * dt.
    return {start.x + h * c * dt, start.y + v * c * dt - gravity * c * (c - 1.f) / 2.f * dt * dt};
}

std::vector<qv::Vec2> AimHint::Dots(qv::Vec2 start, float h, float v, const std::vector<float>& extraVerticals,
                                    bool shortHint, int range, float gravity, float dt) {
    std::vector<qv::Vec2> dots;
    for (int c : Steps(shortHint, range)) {
        dots.push_back(Dot(start, h, v, c, gravity, dt));
        for (float extra : extraVerticals) dots.push_back(Dot(start, h, extra, c, gravity, dt));
    }
    return dots;
}
