#pragma once
// Colour and fade tweens of anything drawn in the world (shapes, lines, text, particles, skeletons)
// through its `tint`, which multiplies all it draws.
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qv {

class Renderable;

Tween DOColor(Renderable* renderable, Color end, float duration);
Tween DOFade(Renderable* renderable, float endAlpha, float duration);

}  // namespace qv
