#pragma once
// Alpha and input switches for a whole subtree: panel fades tween `alpha`; a panel fading out or
// a disabled section turns `interactable` or `blocksRaycasts` off.
#include "engine/core/behaviour.hpp"
#include "engine/ui/ui_changes.hpp"

namespace qv {

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;  // multiplies every colour drawn below (drawing only: touches ignore it)

    // The switches that decide touches are set through setters, which tell the interface's
    // caches (hit tests, buttons) that they changed.
    // false: buttons below ignore presses (they still take the touch).
    bool interactable() const { return interactable_; }
    // false: nothing below is hit, touches pass through.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    // true: the groups above do not reach below this one.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetInteractable(bool on) { Set(interactable_, on); }
    void SetBlocksRaycasts(bool on) { Set(blocksRaycasts_, on); }
    void SetIgnoreParentGroups(bool on) { Set(ignoreParentGroups_, on); }

private:
    static void Set(bool& field, bool on) {
        if (field == on) return;
        field = on;
        UIChanges::NoteGroup();
    }
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// Clips the drawing and the hit testing of everything below it to this node's rect.
class RectMask : public Behaviour {};

}  // namespace qv
