#pragma once
// On a fighter's floating health bar: it follows a patrolling fighter.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

class HeathBar : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
    void Update() override;
};
