#pragma once
// A two-state button (sound on/off): each click flips `isOn`, shows `onGraphic` and hides
// `offGraphic` accordingly, then reports the new state.
#include "engine/core/node.hpp"
#include "engine/ui/button.hpp"

namespace qv {

class Toggle : public Button {
public:
    Ref<Node> onGraphic;   // shown while on
    Ref<Node> offGraphic;  // shown while off
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state and the graphics; reports it only when it changed and `notify` is set.
    void SetIsOn(bool on, bool notify = true);

    void Start() override { Refresh(); }

protected:
    void Click() override;

private:
    void Refresh();
    bool isOn_ = false;
};

}  // namespace qv
