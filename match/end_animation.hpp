#pragma once
// The reward panel's animation: the box pops in, the coins spill, the amount bounces; at its end
// the counter counts up to the stored balance (End) and the panel closes. A panel opened again
// restarts it. The amount it shows was stored when it was earned, so a kill mid-animation loses
// nothing.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
}  // namespace qv

class EndAnimation : public qv::Behaviour {
public:
    // Parts of the panel the animation moves (any may be missing).
    qv::Ref<qv::Node> card, chest, amount;
    float duration = 1.6f;  // from opening to the count-up
    bool isPlaying = false;

    void OnEnable() override;
    void OnDisable() override;
    // Plays the counter's burst, counts it up to the stored balance and hides the panel.
    void End();

private:
    qv::Routine Play();
    qv::RoutineHandle playing;
};
