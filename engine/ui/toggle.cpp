/*
 * Flips a two-state button on each click, storing the state and refreshing both graphics before
 * any listener is called.
 */
#include "engine/ui/toggle.hpp"

namespace qv {

void Toggle::SetIsOn(bool on, bool notify) {
    bool changed = on != isOn_;
    isOn_ = on;
    Refresh();
    if (changed && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::Click() {
    SetIsOn(!isOn_);
    onClick.Invoke();
}

void Toggle::Refresh() {
    if (Node* n = onGraphic.get()) n->SetActive(isOn_);
    if (Node* n = offGraphic.get()) n->SetActive(!isOn_);
}

}  // namespace qv
