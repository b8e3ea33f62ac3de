#pragma once
// The player's aim hint as arithmetic: which fixed steps of the flight get a dot and where each
// dot lies. The long hint shows 30 dots, every other step of the first 60; the short one (once the
// player has been shown the long one) shows 5 dots spaced the bow's `range` steps apart. The dots
// follow the arrows' own step rule, so they lie on the path the arrow will take.
#include <vector>

#include "engine/core/math.hpp"

struct AimHint {
    static constexpr int kLongBound = 60;  // steps 1, 3, ..., 59
    static constexpr int kLongSpacing = 2;
    static constexpr int kShortDots = 5;

    // The step numbers of the dots: 1, 3, ... below 60, or (short) 1, 1 + range, ... below 5 x
    // range. None when the bound is below 2 (a short hint of a bow with range 0).
    static std::vector<int> Steps(bool shortHint, int range);

    // Where an arrow launched from `start` with speeds (h, v) is after `step` fixed steps.
    static qv::Vec2 Dot(qv::Vec2 start, float h, float v, int step, float gravity, float dt);

    // Every dot in placement order: for each step the main path, then the fanned arrows of a
    // "together" bow (their vertical speeds in `extraVerticals`, same horizontal speed).
    static std::vector<qv::Vec2> Dots(qv::Vec2 start, float h, float v, const std::vector<float>& extraVerticals,
                                      bool shortHint, int range, float gravity, float dt);
};
