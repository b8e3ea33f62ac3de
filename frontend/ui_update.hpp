#pragma once
// A small decoration of the menus that keeps turning (the rays behind the gift box).
#include "engine/core/behaviour.hpp"

class UIUpdate : public qv::Behaviour {
public:
    float speed = 0.f;  // degrees per second, authored; positive turns counter-clockwise
    void Update() override;
};
