#pragma once
// On each of a fighter's twelve body-part colliders, so that an arrow or a blast finds the fighter.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

class BodyPart : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
};
