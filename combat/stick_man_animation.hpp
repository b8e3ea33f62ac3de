#pragma once
// The computed pose of a standing fighter: a slow idle sway (the torso sinks and rises by 0.2
// while the bow tilts to and fro) and both legs kept between hip and foot with a two-bone
// solution, so the feet stay planted while the torso moves.
#include "combat/combat_types.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}
class StickMan;

class StickManAnimation : public qv::Behaviour {
public:
    StateStickMan stateStickMan = StateStickMan::None;
    qv::Ref<StickMan> stickMan;
    qv::Ref<qv::Node> torso, L_LegLower, L_LegUpper, R_LegLower, R_LegUpper;
    float r0 = 1.27f;
    qv::Vec3 startPosTorso;
    float curAngle = 0.f;
    float curPos = 0.f;
    float dir = -1.f;
    float speed = 0.3f;       // torso, local units per second
    float speedAngle = 0.25f; // bow angle, radians per second

    void Awake() override;
    void Start() override;
    void Update() override;

    void OnStart();
    void OnIdle();
    void OnShooting();
    void CaculateLLeg();
    void CaculateRLeg();

private:
    void SolveLeg(qv::Node* upper, qv::Node* lower, bool syncFacing = true);
    // Both legs; `syncFacing` false when the fighter's facing was brought in step just before.
    void PoseLegs(bool syncFacing);
    void TakeRest();
    bool restTaken = false;
};
