#pragma once
// On an outfit's helmet (tag "Helmet"): it absorbs countBlockArrow arrows, then the next one knocks
// it off the head.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

class Helmet : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
    int countBlockArrow = 0;
};
