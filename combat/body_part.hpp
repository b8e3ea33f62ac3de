#pragma once
// Marker records on a fighter's colliders and on its floating health bar, so that whatever
// touches them can find the fighter.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

// On each of the twelve body-part colliders.
class BodyPart : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
};

// On the shield bubble's collider (tag "Shield").
class Shield : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
};

// On an outfit's helmet (tag "Helmet"): absorbs countBlockArrow arrows, then the next one knocks
// it off the head.
class Helmet : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
    int countBlockArrow = 0;
};

// On the floating health bar: follows a patrolling fighter.
class HeathBar : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;
    void Update() override;
};
