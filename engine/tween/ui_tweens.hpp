#pragma once
// Colour, fade and fill tweens of interface elements. Each is tied to its component: killed with it
// and found by Tweens::Kill(component).
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qv {

class Graphic;
class CanvasGroup;
class Image;

// The element's authored `color` (Image, Text); its `tintColor` stays with button transitions.
Tween DOColor(Graphic* graphic, Color end, float duration);
Tween DOFade(Graphic* graphic, float endAlpha, float duration);
// A whole panel.
Tween DOFade(CanvasGroup* group, float endAlpha, float duration);
// A bar or a countdown ring.
Tween DOFillAmount(Image* image, float endAmount, float duration);

}  // namespace qv
