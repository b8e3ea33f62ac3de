#include "engine/ui/button.hpp"

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_changes.hpp"

namespace qv {

bool Button::IsInteractable() const {
    if (!interactable || !node()) return false;
    // The groups above are walked again only after something they are made of changed.
    if (!groupKnown_ || groupStamp_ != UIChanges::GroupStamp()) {
        groupInteractable_ = GroupInteractable(node());
        groupStamp_ = UIChanges::GroupStamp();
        groupKnown_ = true;
    }
    return groupInteractable_;
}

bool Button::isPressed() const {
    for (auto& [id, over] : fingers_)
        if (over) return true;
    return false;
}

Graphic* Button::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return node() ? node()->GetComponent<Graphic>() : nullptr;
}

Color Button::TargetTint() const {
    if (!IsInteractable()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::OnPointerDown(const PointerEventData& e) {
    if (!IsInteractable()) return;
    fingers_[e.fingerId] = true;
    ApplyTint(true);
    onDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& e) {
    auto it = fingers_.find(e.fingerId);
    if (it == fingers_.end()) return;  // the press was not taken (not interactable then)
    fingers_.erase(it);
    onUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    Click();
}

void Button::OnPointerEnter(const PointerEventData& e) {
    if (auto it = fingers_.find(e.fingerId); it != fingers_.end()) it->second = true;
}

void Button::OnPointerExit(const PointerEventData& e) {
    if (auto it = fingers_.find(e.fingerId); it != fingers_.end()) it->second = false;
}

void Button::OnEnable() { ApplyTint(true); }

void Button::OnDisable() {
    // A button hidden while held forgets the press; shown again it looks and acts untouched.
    fingers_.clear();
    if (Graphic* g = graphic(); g && tintTransition) g->tintColor = normalColor;
}

void Button::Update() { ApplyTint(false); }

void Button::ApplyTint(bool instant) {
    Graphic* g = graphic();
    if (!g || !tintTransition) return;
    Color want = TargetTint();
    if (instant || fadeDuration <= 0) {
        g->tintColor = want;
        return;
    }
    // Each channel moves at full range per fadeDuration: a linear fade of that length.
    float step = Time::deltaTime / fadeDuration;
    Color& c = g->tintColor;
    c = {Mathf::MoveTowards(c.r, want.r, step), Mathf::MoveTowards(c.g, want.g, step),
         Mathf::MoveTowards(c.b, want.b, step), Mathf::MoveTowards(c.a, want.a, step)};
}

}  // namespace qv
