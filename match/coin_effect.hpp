#pragma once
// A coin thrown out of a killed fighter (or a gift box): it tumbles for a moment, then flies to
// the coin counter, shrinking, and the counter counts its coins up when it arrives. The thrower
// stored the coins as they were earned: a coin shows them, it never pays them.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
class Rigidbody2D;
}  // namespace qv

class CoinEffect : public qv::Behaviour {
public:
    // World units per second towards the counter.
    float minSpeed = 18.f;
    float maxSpeed = 26.f;
    float speed = 0.f;
    // The coin counter (UIManager.goldMainPanel); empty: taken from the interface when launched.
    qv::Ref<qv::Node> targetCoinIngame;
    int coinAdded = 0;  // already stored; shown on arrival
    qv::Ref<qv::Rigidbody2D> rigid;
    bool isRun = false;

    static constexpr float kTumbleSeconds = 2.f;
    static constexpr float kRestSeconds = 0.25f;
    static constexpr float kShrinkSeconds = 1.5f;
    static constexpr float kArriveDistance = 0.1f;

    void Awake() override;
    void OnStartInGame(int coinAdded);
    void Update() override;
    // Reaches the counter now and goes back to the pool: an end panel takes the screen, and no
    // coin is left lying or flying behind it.
    void Arrive();
    // Every coin under `root` still on its way arrives at once.
    static void ArriveAll(qv::Node& root);

    // Where a target stands in the world: an interface element's centre seen through the main
    // camera, or a world node's position. False when it cannot be placed.
    static bool TargetWorldPoint(const qv::Node& target, qv::Vec3& out);

private:
    qv::Routine Launch();
    qv::RoutineHandle launch;
    qv::Vec3 restScale{1, 1, 1};
    bool restScaleTaken = false;
};
