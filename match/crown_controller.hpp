#pragma once
// A marker floating over a fighter's head (the wanted crown of a black-list boss): it follows the
// head every frame, upright whatever the head does.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

class CrownController : public qv::Behaviour {
public:
    qv::Ref<qv::Node> target;
    static constexpr float kAlong = 0.48f;
    static constexpr float kAbove = 1.5f;
    void LateUpdate() override;
};
