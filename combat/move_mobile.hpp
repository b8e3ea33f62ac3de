#pragma once
#include "engine/core/behaviour.hpp"

// Picks how the interface scales with the screen: by its height on screens wider than 16:9,
// by its width otherwise.
class MoveMobile : public qv::Behaviour {
public:
    int width = 0, height = 0;      // screen size in pixels when created
    float matchWidthOrHeight = 0.f; // 0: match the width, 1: match the height
    void Awake() override;
    // The rule itself.
    static float MatchFor(int width, int height);
};
