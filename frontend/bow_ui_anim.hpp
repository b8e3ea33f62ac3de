#pragma once
// The selected bow's picture in the store: it alternates between a move animation (the bow
// swaying, the arrow nocked) and a fire animation (the string snapping, the arrow flying off and
// coming back), timed by timeMove and timeFire. The animation's one parameter is "IsFire".
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

class BowUIAnim : public qv::Behaviour {
public:
    bool isMove = false;
    float timeMove = 1.6f;
    bool isFire = false;
    float timeFire = 0.7f;
    float curTime = 0.f;
    // The animation controller's bool parameter "IsFire".
    bool IsFire = false;
    // What the animations move: the bow's and the arrow's holders.
    qv::Ref<qv::Node> bow, arrow;

    void OnStartMove();
    void OnStartFire();
    void Update() override;

private:
    float stateTime_ = 0.f;  // time in the animation state shown
    bool wasFire_ = false;
};
