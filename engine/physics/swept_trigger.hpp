#pragma once
// Trigger detection for fast movers that the game moves itself (arrows): Box2D contacts are not
// relied on, since a fast mover can pass a thin arm within one step and kinematic movers see no
// static triggers. Every fixed step, after the behaviours' FixedUpdate and the physics step, the
// world sweeps a circle of `radius` from the mover's previous world position to its current one
// and reports every collider it newly enters, in order along the path (ties by creation order):
// OnTriggerEnter on the mover's behaviours (with the other collider) and on the other node's
// behaviours (with the mover's own collider; a mover without one is given a trigger circle).
// A collider counts as entered once until the mover no longer overlaps it at the end of a step,
// which reports OnTriggerExit to both sides (a step reports its entries first, then its exits).
// Switching the mover off, or ResetSweep(), tells both sides it left everything it was inside.
//
// If a callback switches the mover off (node inactive, this component disabled, or the node
// destroyed), the rest of that step's hits are not reported. Re-enabling starts a fresh sweep from
// where the mover is at the next fixed step, so a pooled mover placed anew reports nothing along the
// jump; call ResetSweep() after teleporting a mover that stays enabled. Within one step's sweep pass,
// later movers see shapes as the physics step left them (shapes switched off by callbacks are gone
// at once; shapes made or moved by callbacks count from the next step).
//
// While sweeping, the mover's own collider takes no part in Box2D contacts (no double reports).
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/physics/physics2d.hpp"

namespace qv {

class Collider2D;
class PhysicsWorld;

class SweptTrigger : public Behaviour {
public:
    static constexpr int kExecutionOrder = -1000000;

    float radius = 0.05f;
    int layerMask = Physics2D::AllLayers;
    bool hitTriggers = true;   // trigger colliders count (solid ones always do)
    Vec2 offset;               // swept point in the node's local space

    // Start the next sweep from where the mover is now, forgetting what it was inside.
    void ResetSweep();
    // The collider the other side is told about.
    Collider2D* collider() const;
    // Colliders the mover is inside, in the order it entered them.
    std::vector<Collider2D*> insideColliders() const;
    bool IsInside(const Collider2D* c) const;
    Vec2 sweepPoint() const;

    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    friend class PhysicsWorld;

    bool CanReport() const;
    Collider2D* EnsureCollider();
    void Sweep();
    void LeaveAll();
    void SetOwnedCollider(Collider2D* c);

    PhysicsWorld* world_ = nullptr;
    Vec2 prev_;
    bool resetPending_ = true;
    std::vector<Ref<Collider2D>> inside_;
    Ref<Collider2D> own_;
};

}  // namespace qv
