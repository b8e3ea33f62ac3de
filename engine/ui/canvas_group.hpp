#pragma once
// Alpha and input switches for a whole subtree: panel fades tween `alpha`; a panel fading out or
// a disabled section turns `interactable` or `blocksRaycasts` off.
#include "engine/core/behaviour.hpp"

namespace qv {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;           // multiplies every colour drawn below
    bool interactable = true;    // false: buttons below ignore presses (they still take the touch)
    bool blocksRaycasts = true;  // false: nothing below is hit, touches pass through
    bool ignoreParentGroups = false;
};

// Clips the drawing and the hit testing of everything below it to this node's rect.
class RectMask : public Behaviour {};

}  // namespace qv
