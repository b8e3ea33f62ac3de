#pragma once
// A gift box falling between the fighters: it drifts down to the ground in 10 s and lies there
// for 4 s; a player's arrow that hits it in the air bursts it into three or four flying coins.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class Collider2D;
}

class GiftNoel : public qv::Behaviour {
public:
    qv::Template coinEffectTemplate{"coinEffect"};
    // The trigger an arrow enters (tag "Gift").
    qv::Ref<qv::Collider2D> trigger;

    // Spawned: falls from where it stands to `groundY` in the fall time.
    void OnStart(float groundY);
    // A player's arrow touched it: burst once, into coins.
    void OnGiftExplosion();

    // In the air and not burst: the only time an arrow's hit counts.
    bool isTarget() const { return inAir_ && !burst_; }
    bool inAir() const { return inAir_; }
    // Where it is going and how fast (world units per second, downward), for an archer's lead.
    float fallSpeed() const { return fallSpeed_; }

    void Awake() override;
    // Switched off or recycled by anyone: it has left play, and the event hears of it once.
    void OnDisable() override;

private:
    qv::Routine Fall(float groundY);
    qv::Routine EndGift();
    void LeavePlay();
    void Recycle();
    qv::RoutineHandle fall_, endRoutine_;
    bool inAir_ = false;
    bool burst_ = false;
    bool inPlay_ = false;  // told the event it is in play, not yet that it left
    float fallSpeed_ = 0.f;
};
