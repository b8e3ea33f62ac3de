#pragma once
// Closed-form geometry shared by the bow's pose, the legs and the computer's aim.
#include "engine/core/math.hpp"

class GamePlayProcess {
public:
    // Mirrors an angle (radians) about the vertical axis: the angle of a leftward drag becomes the
    // angle of the same drag made to the right.
    static float CaculateAngle(float angle);

    // One intersection of the circle (x0, y0, r0) with the circle (x1, y1, r1): the one to the
    // right of the line from the first centre to the second when isDirRight, else the left one.
    // Circles too far apart give the point on the line between the centres; coinciding centres
    // give the first centre.
    static qv::Vec2 FindCircleIntersection(float x0, float y0, float r0, float x1, float y1, float r1,
                                           bool isDirRight);
};
