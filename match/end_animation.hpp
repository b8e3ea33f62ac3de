#pragma once
// The reward panel's animation: the box pops in, the coins spill, the amount bounces; at its end
// the amount is credited (End) and the panel closes. A panel opened again restarts it.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
class Text;
}  // namespace qv

class EndAnimation : public qv::Behaviour {
public:
    qv::Ref<qv::Text> goldAddCoin;  // "+" and the amount
    // Parts of the panel the animation moves (any may be missing).
    qv::Ref<qv::Node> card, chest, amount;
    float duration = 1.6f;  // from opening to the credit
    bool isPlaying = false;
    // The amount was stored when it was earned: the end only counts the shown balance up to it.
    bool alreadyPaid = false;

    void OnEnable() override;
    void OnDisable() override;
    // Credits the amount after the first character of the text (or, when it is already paid,
    // shows the stored balance) and hides the panel.
    void End();
    // The amount an amount text stands for: the number after its first character; 0 (logged)
    // when it holds none.
    static int AmountOf(const std::string& text);

private:
    qv::Routine Play();
    qv::RoutineHandle playing;
};
