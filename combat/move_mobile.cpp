#include "combat/move_mobile.hpp"

#include "engine/core/application.hpp"

float MoveMobile::MatchFor(int w, int h) {
    if (h <= 0) return 0.f;
    return static_cast<float>(w) / static_cast<float>(h) > 1.7777778f ? 1.f : 0.f;
}

void MoveMobile::Awake() {
    width = qv::Screen::width;
    height = qv::Screen::height;
    // The engine's canvas scales by this same rule; the value is kept for whoever reads it.
    matchWidthOrHeight = MatchFor(width, height);
}
