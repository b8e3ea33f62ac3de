/*
 * Kicks the camera and lets it settle. Shake stores an offset and a frame count, Update adds the
 * offset once per rendered frame while the count lasts, and FixedUpdate keeps pulling the position
 * back to the origin, kick or not.
 */
#include "combat/shake_camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

void ShakeCamera::Awake() {
    if (!instance) instance = this;
    if (!cam) cam = node();
}

void ShakeCamera::OnEnable() { shakeTimer = -1.f; }

void ShakeCamera::OnDestroy() {
    if (instance == this) instance = nullptr;
}

qv::Node* ShakeCamera::Camera() const { return cam ? cam.get() : node(); }

void ShakeCamera::Shake(float shakePwr, float shakeDur, float angle) {
    const float a = angle * qv::kDeg2Rad;
    const qv::Vec2 d{std::cos(a), std::sin(a)};
    // The minus sign sends the view against the flight: angle 0 with power 0.2 gives (-0.2, 0).
    shakeAmount = -d * shakePwr;
    shakeTimer = shakeDur;
}

void ShakeCamera::Update() {
    if (shakeTimer <= 0.f) return;
    if (qv::Node* c = Camera()) c->SetPosition(c->GetPosition() + qv::Vec3(shakeAmount.x, shakeAmount.y, 0.f));
    shakeTimer -= 1.f;
}

void ShakeCamera::FixedUpdate() {
    qv::Node* c = Camera();
    if (!c) return;
    const float dt = qv::Time::fixedDeltaTime;
    qv::Vec3 p = c->GetPosition();
    p.x = SmoothDamp(p.x, 0.f, velocity.x, smoothTimeX, dt);
    p.y = SmoothDamp(p.y, 0.f, velocity.y, smoothTimeY, dt);
    c->SetPosition(p);
}

float ShakeCamera::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                              float deltaTime) {
    if (deltaTime <= 0.f) return current;
    // Keeps the division below from a zero smoothTime.
    smoothTime = std::max(0.0001f, smoothTime);
    // The spring's exact decay e^-x, by its cubic approximation (good to well under a percent
    // for the steps a frame takes).
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    // From rest at -0.2 with smoothTime 0.12 and a step of 0.02, x is 0.333, decay about 0.717 and
    // the result about -0.191.
    float output = target + (change + temp) * decay;
    // Arriving: stop on the target instead of swinging past it.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        currentVelocity = 0.f;
    }
    return output;
}
