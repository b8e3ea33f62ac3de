#pragma once
// The drag a person would make to put an arrow from `launch` into `aim` with this bow, worked out
// by the arrows' own step rule (both autoplay players aim with it).
#include "engine/core/math.hpp"

class BowScript;

qv::Vec3 AutoplayDragFor(const BowScript& bow, qv::Vec2 launch, qv::Vec2 aim);
