#pragma once
// The camera kick on a head shot: the view jolts against the arrow's flight for a frame or two,
// then a critically damped spring brings it back to rest at (0, 0). Only x and y move.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

class ShakeCamera : public qv::Behaviour {
  public:
    // The first one created; cleared when it goes.
    static inline ShakeCamera* instance = nullptr;

    qv::Vec2 velocity;           // damping velocities of the camera's x and y
    float smoothTimeX = 0.12f;   // seconds; how fast x settles back
    float smoothTimeY = 0.12f;
    qv::Ref<qv::Node> cam;       // the camera's node (this node when not set)
    float shakeTimer = -1.f;     // kick frames left; counts frames, not seconds
    qv::Vec2 shakeAmount;        // offset added per kick frame

    // angle in degrees: the direction the arrow flew. shakeDur counts frames, so 0.1 gives one.
    void Shake(float shakePwr, float shakeDur, float angle);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    // Critically damped approach of `current` to `target` over about `smoothTime` seconds; never
    // overshoots. `currentVelocity` carries the motion from call to call.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float deltaTime);

  private:
    qv::Node* Camera() const;
};
