#pragma once
// Floating texts and flying coins as the fighters spawn them, for scenes whose interface does not
// animate them itself (the bare combat host starts these).
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"

// A damage number or head-shot banner: grows in, then goes back to the pool.
class FloatingText : public qv::Behaviour {
public:
    float timeTweenY = 0.25f;  // seconds to grow to full size
    void Begin(float timeWait);
    void Update() override;

private:
    qv::Vec3 fullScale{1, 1, 1};
    float age = 0.f;
    float lifetime = 1.f;
    bool running = false;
};

// A coin thrown out of a killed fighter (its coins stored as it was thrown): it flies, then goes
// back to the pool.
class FlyingCoin : public qv::Behaviour {
public:
    float flightSeconds = 1.2f;
    void Begin();
    void Update() override;

private:
    float age = 0.f;
    bool running = false;
};
