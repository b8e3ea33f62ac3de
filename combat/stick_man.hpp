#pragma once
// A fighter: its health and the ways it changes (arrow hits with the head counted double, bomb
// blasts, burning, freezing, the heal and shield items), their feedback (damage numbers, the
// head-shot banner, the floating health bar, flying coins, flame, frost, heal and shield
// effects), the ragdoll it turns into at zero health, and its patrol. The kinds the player and the
// computer control derive from it and supply the rewards and the removal.
#include <array>
#include <string>

#include "combat/combat_types.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class AudioSource;
class Image;
class Node;
class ParticleSystem;
class Rigidbody2D;
}  // namespace qv

class BowScript;
class StickManAnimation;

class StickMan : public qv::Behaviour {
public:
    int ID = 0;
    bool isPlayer = false;
    bool isBoss = false;
    bool isClick = false;
    DirectionFire dirFire = DirectionFire::Right;
    // Ragdoll bodies indexed by BodyPart_StickMan; held in the computed pose while alive.
    std::array<qv::Ref<qv::Rigidbody2D>, kBodyPartCount> bodyPart;
    qv::Ref<qv::AudioSource> audioSource;
    qv::Ref<StickManAnimation> stickManAnimation;
    // Pivots the bow poses.
    qv::Ref<qv::Node> headParent, armToBowParent, armToLineBowUpperParent, armToLineBowLowerParent,
        armToBowUpperParent, armToBowLowerParent, bowParent;
    // Patrol limits; only y is used.
    qv::Vec2 minXAndMinY, maxXAndMaxY;
    // Length of each string-arm bone, measured when the fighter is created.
    float r0 = 0.f;
    bool isMove = false;
    float speed = 0.f;
    bool isDie = false;
    bool isShield = false;
    float hp = 6.f;
    float curHp = 6.f;
    bool isFreeze = false;
    bool isJump = false;
    qv::Ref<BowScript> bow;
    qv::Ref<qv::Node> helmet;
    qv::Vec3 dirMove{0, 1, 0};
    bool canFire = true;
    qv::Ref<qv::Node> effectFreeze, effectShield;
    qv::Ref<qv::ParticleSystem> effectSmallFire, effectDeadFire;
    qv::Ref<qv::Node> effectSmallFireParent, effectDeadFireParent;
    qv::Ref<qv::ParticleSystem> effectHeal;
    qv::Ref<qv::Image> healthBar;
    qv::Template healthBarTemplate, headShotTxtTemplate, damageGotTxtTemplate, coinEffectTemplate;
    // The fill colours of this fighter's floating health bar (from its template).
    qv::Color healthBarColour{0.98f, 0.27f, 0.25f, 1.f};
    qv::Color healthBarGradient{0.75f, 0.08f, 0.1f, 1.f};
    qv::Ref<qv::Node> headShottxt;
    qv::RoutineHandle effectItem;
    qv::RoutineHandle animHeathBar;

    // ---- reactions the kinds extend ----
    // bodyPart: name of the struck collider; angle: the arrow's rotation in degrees. The blood
    // effects are the arrow's and may be null.
    virtual void GetHit(float damage, const std::string& bodyPart, qv::ParticleSystem* effectBody,
                        qv::ParticleSystem* effectHead, float angle);
    virtual void CaculateBonus(const std::string& bodyPart);
    virtual void GetBomb(float damage);
    // Removes the dead fighter; each kind supplies its own.
    virtual qv::Routine DestroyFighter() = 0;

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    // The base per-frame work (patrol); the kinds call it from their own Update.
    void Update() override;
    void Move(float step);

    // ---- status effects and items ----
    void GetFireArrow(float amount);
    void GetIceArrow(float timeFreeze);
    void GetHealItem(bool isRevive);
    void GetShieldItem(float timeWait, bool isRevive);

    // ---- feedback ----
    void SpawnHealthBar();
    void SetPostionHealthBar(qv::Node& bar);
    void SetHealthBar(bool isRunAnim);
    void SpawnDamageGotTxt(qv::Color color, float dame);
    void SpawnHeadShot();
    void SpawnCoinEffect(int coinAdd);
    // Stops the bar animation and gives the floating bar back to the pool (what the kinds do
    // when their fighter dies); the HUD's boss bar is never pooled and is only let go.
    void ReturnHealthBar();

    // ---- death ----
    void ReleaseBow();
    void Active();
    void Die();

    // ---- helpers for the bow, the arrows and the kinds ----
    bool facesRight() const { return dirFire == DirectionFire::Right; }
    // The body root (first child): it patrols, and the bar and the texts are placed from it.
    qv::Node* bodyRoot() const;
    // Sets the frames that keep the posed limbs and the bow right for the fighter's mirroring
    // (a left-facing fighter is drawn mirrored); called whenever a pose is computed.
    void SyncFacing();
    // A human fighter's number in the two-player mode: 1, 2, or 0 at exactly x = 0.
    int PlayerNumber() const;
    qv::Rigidbody2D* torsoBody() const { return bodyPart[static_cast<int>(BodyPart_StickMan::Torso)].get(); }
    // Frames kept in step with the mirroring (set by the fighter builder).
    qv::Ref<qv::Node> armFrame, stringArmFrame;
    std::array<qv::Ref<qv::Node>, 4> legFrames;
    float appliedFacing = 0.f;

protected:
    qv::Routine SetAnimHealthBar();
    qv::Routine ActiveFire(float amount);
    qv::Routine DefrostIce(float timeFreeze);
    qv::Routine DeactiveShield(float timeWait);

    // The parent of floating texts and health bars: the interface's world root.
    qv::Node* InterfaceRoot() const;
    bool IsEndGame() const;
    bool BarIsPooled() const;
    qv::Ref<qv::Node> healthBarObj;
};
