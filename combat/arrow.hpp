#pragma once
// One arrow from the moment a bow nocks it until it goes back to the pool: nocked on the string,
// flying by its own step rule in the fixed step (turned along its path after every frame),
// sticking into what it hits, blocked by a shield, or lying loose beside a dead fighter.
// What it enters comes from the swept query along each step (SweptTrigger on its head), so a fast
// arrow cannot pass a thin arm between two steps.
#include "combat/combat_types.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class AudioSource;
class Collider2D;
class Node;
class ParticleSystem;
class Rigidbody2D;
class SweptTrigger;
class TrailRenderer;
class Renderable;
}  // namespace qv

class Arrow : public qv::Behaviour {
public:
    OwnArrow ownArrow = OwnArrow::Player;
    int ID = 0;
    qv::Ref<qv::Rigidbody2D> rigid;
    qv::Ref<qv::TrailRenderer> trailRenderer;
    qv::Ref<qv::SweptTrigger> sweep;
    qv::Ref<qv::Node> effectFireArrow, effectIce;
    qv::Ref<qv::ParticleSystem> effectBloodBody, effectBloodHead, effectExplosion;
    float verticalSpeed = 0.f;
    float horizontalSpeed = 0.f;
    float gravity = 1.f;
    bool isFly = false;
    bool isIceArrow = false;
    bool isFireArrow = false;
    bool isBombArrow = false;
    int countCollider = 0;
    float damage = 0.f;
    float curTime = 0.f;
    float timeReset = 3.f;
    bool isReset = false;
    float timeFreeze = 0.f;
    int layerPlayerAndArrow = -1;
    qv::Ref<qv::AudioSource> audioSource;
    // The two drawn children (0: the head end, where blood and the effects sit; 1: the shaft).
    qv::Ref<qv::Renderable> headSprite, shaftSprite;
    int headSortingOrder = 0, shaftSortingOrder = 0;

    // The bow took it from the pool. It starts clean: no effect flag and no effect shown unless
    // its own bow adds one (a reused arrow must not carry the fire of its last shot).
    void OnPreStart(int id);
    // Launch with the speeds the bow set.
    void OnStart(float damage, float timeFreeze);
    // Shows the effect of the flag the bow set.
    void OnAddItem();
    // A dead fighter's unfired arrow: loose debris that falls and hurts no one.
    void DropLoose(qv::Vec2 force);
    // Held on a bow's string (neither flying, stuck nor loose).
    bool isNocked() const { return nocked; }

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnTriggerEnter(qv::Collider2D& other) override;

    qv::Routine TransferEnemyImpact(qv::Ref<qv::Rigidbody2D> body, qv::Vec2 velocity);
    qv::Routine TransferOutfitImpact(qv::Ref<qv::Rigidbody2D> body, qv::Vec2 velocity);
    void AffectBombArrow();

    qv::Vec2 velocity() const { return {horizontalSpeed, verticalSpeed}; }

private:
    void Stick(qv::Collider2D& other);
    void Recycle();
    void HitBodyPart(qv::Collider2D& other, bool isEnemyTag);
    void ShowEffect(qv::Ref<qv::Node>& slot, const char* which, bool play);
    void SetFlying(bool on);
    qv::ParticleSystem* BloodOnce(qv::Ref<qv::ParticleSystem>& slot, bool head);
    qv::Node* HeadEnd() const;
    bool nocked = false;
    float flightAngle = 0.f;
};
