#pragma once
// On the shield bubble's collider (tag "Shield"): the fighter whose own arrows it lets out.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

class Shield : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
};
