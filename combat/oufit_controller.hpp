#pragma once
// The component of an outfit template: it dresses the fighter the outfit was made under (its
// pieces hung on the fighter's body parts, the helmet, the health it adds).
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

class StickMan;

class OufitController : public qv::Behaviour {
public:
    qv::Ref<StickMan> stickMan;

    // The pieces follow the fighter's body parts and the skin is tinted.
    void SetOutfit();
    // The first head piece with its own body becomes the fighter's helmet.
    void AddHelmet();
    // The fighter's health grows by the outfit's bonus.
    void AddHp();
};
