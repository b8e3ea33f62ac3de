#pragma once
// A pressable element. Its picture (the Image on the same node unless another graphic is set)
// is the raycast target. A click fires when a finger that went down on the button is lifted over
// it, like on a phone; a drag that turns into a strip scroll is not a click. A button that is not
// interactable (or sits under a canvas group that is not) still takes the touch, so the game does
// not see it, but fires nothing and shows the disabled tint.
#include <map>

#include "engine/core/behaviour.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/pointer_event.hpp"
#include "engine/ui/ui_event.hpp"

namespace qv {

class Button : public Behaviour, public UIPointerHandler {
public:
    bool interactable = true;
    // Colour tint of the target graphic (multiplied with its own colour).
    bool tintTransition = true;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float fadeDuration = 0.1f;
    Ref<Graphic> targetGraphic;  // empty: the Image (or other graphic) on this node

    UIEvent<> onClick;
    UIEvent<> onDown;
    UIEvent<> onUp;

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    // A finger that went down on it is held over it.
    bool isPressed() const;
    Graphic* graphic() const;
    // The tint the transition is heading to in the current state.
    Color TargetTint() const;

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // After the interactable check; Toggle flips its state here.
    virtual void Click() { onClick.Invoke(); }

private:
    void ApplyTint(bool instant);
    std::map<int, bool> fingers_;  // pressing fingers -> currently over the button
    // GroupInteractable of the node, and the UIChanges::GroupStamp it was worked out at.
    mutable bool groupKnown_ = false;
    mutable bool groupInteractable_ = true;
    mutable uint64_t groupStamp_ = 0;
};

}  // namespace qv
