/*
 * Carries one pooled arrow from the bow to whatever it strikes. OnPreStart wipes the last shot and
 * nocks the arrow; the speeds must be set after that and before OnStart, which frees it and starts
 * the flight. FixedUpdate then moves it and LateUpdate turns it, until OnTriggerEnter picks an
 * outcome by the tag of what was entered. A stuck arrow rides on its target until a timer recycles
 * it, while a shield or a gift sends it back at once. Pushes on struck bodies wait in coroutines
 * for the end of the frame.
 */
#include "combat/arrow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "combat/arrow_rules.hpp"
#include "combat/body_part.hpp"
#include "combat/helmet.hpp"
#include "combat/shield.hpp"
#include "combat/combat_host.hpp"
#include "combat/node_frames.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/swept_trigger.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"

namespace {

// Without a game controller there is no setting to read, and the arrow's own sounds stay off.
bool EffectsOn() { return GameController::instance && GameController::instance->music == 1; }

// The clip is given as a pointer to a manager field and read only once the manager is known to
// exist, so callers need no check of their own.
void PlayOwn(qv::AudioSource* src, qv::AudioClipPtr SoundAndAudioManager::*clip) {
    if (!EffectsOn()) return;
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudioHuman(src, sm->*clip);
}

// Visible world size the off-screen test measures against: the game state's, or the camera's.
qv::Vec2 VisibleWorld() {
    // Both sizes must be above zero; a controller with either still at zero falls through to the
    // camera, and with no camera to half of a 16:9 view 20 units high.
    if (GameController* gc = GameController::instance; gc && gc->width > 0.f && gc->height > 0.f)
        return {gc->width, gc->height};
    if (qv::Camera* cam = qv::Camera::main) return cam->HalfExtents();
    return {17.8f, 10.f};
}

qv::Vec2 CameraPosition() {
    if (qv::Camera* cam = qv::Camera::main) return cam->node()->GetPosition().xy();
    return {};
}

}  // namespace

// Fills only empty references, so components assigned beforehand are kept.
void Arrow::Awake() {
    if (!rigid) rigid = node()->GetComponent<qv::Rigidbody2D>();
    if (!trailRenderer) trailRenderer = node()->GetComponent<qv::TrailRenderer>();
    if (!audioSource) audioSource = node()->GetComponent<qv::AudioSource>();
}

// Fire, ice and body blood effects are placed at the first child; an arrow without children uses
// its own position.
qv::Node* Arrow::HeadEnd() const {
    qv::Node* c = node()->GetChild(0);
    return c ? c : node();
}

// Only a flying arrow looks for what it enters: one on a bow or stuck in something has its body
// out of the world, and sweeping it would report hits it cannot make.
void Arrow::SetFlying(bool on) {
    isFly = on;
    if (qv::SweptTrigger* s = sweep.get()) s->SetEnabled(on);
}

void Arrow::OnPreStart(int id) {
    ID = id;
    node()->SetLocalScale({1, 1, 1});
    if (qv::TrailRenderer* tr = trailRenderer.get()) {
        tr->Clear();
        tr->SetEnabled(false);
    }
    if (qv::Rigidbody2D* rb = rigid.get()) {
        // DropLoose leaves the body dynamic and moving, so a reused arrow needs its type and both
        // velocities reset.
        rb->SetSimulated(false);
        rb->SetBodyType(qv::RigidbodyType2D::Kinematic);
        rb->SetVelocity({});
        rb->SetAngularVelocity(0.f);
    }
    // Zero lets the arrow strike a fighter again; Stick and the shield case set it to 1.
    countCollider = 0;
    SetFlying(false);
    horizontalSpeed = verticalSpeed = 0.f;
    isReset = false;
    curTime = 0.f;
    nocked = true;
    // Start clean: the effect comes from the bow that nocks it (AddItemToArrow), never from the
    // last shot this pooled arrow made.
    isFireArrow = isIceArrow = isBombArrow = false;
    if (qv::Node* fx = effectFireArrow.get()) fx->SetActive(false);
    if (qv::Node* fx = effectIce.get()) fx->SetActive(false);
    // Stick moved both sprites to order -1, so the stored orders are put back for the next shot.
    if (qv::Renderable* r = headSprite.get()) r->sortingOrder = headSortingOrder;
    if (qv::Renderable* r = shaftSprite.get()) r->sortingOrder = shaftSortingOrder;
}

// Reads horizontalSpeed and verticalSpeed for the mirroring and the first angle, so both must
// already hold the shot's values.
void Arrow::OnStart(float dmg, float freeze) {
    damage = dmg;
    timeFreeze = freeze;
    SetParentKeepingWorld(*node(), nullptr);
    // The drawing points along +x; an arrow flying left is the mirrored drawing turned half a turn.
    node()->SetLocalScale({horizontalSpeed < 0.f ? -1.f : 1.f, 1.f, 1.f});
    SetFlying(true);
    nocked = false;
    float deg = 0.f;
    if (ArrowRules::FlightRotation(horizontalSpeed, verticalSpeed, 1.f, deg)) node()->SetLocalRotation(deg);
    // If FlightRotation returned false, the node kept the angle it had on the bow. Storing
    // whichever angle now stands gives a hit before the first LateUpdate a valid one to report.
    flightAngle = node()->localRotation();
    if (qv::Rigidbody2D* rb = rigid.get()) {
        rb->SetBodyType(qv::RigidbodyType2D::Kinematic);
        rb->SetSimulated(true);
    }
    if (qv::TrailRenderer* tr = trailRenderer.get()) {
        // Clearing before emission starts keeps a streak from joining old trail points to the new
        // start.
        tr->Clear();
        tr->SetEnabled(true);
        tr->emitting = true;
    }
}

// The effect is made on first use as a child of the arrow and kept in the slot, so later shots
// reuse it. Only the first letter of `which` is looked at: 'f' picks fire, anything else ice. With
// no valid template the arrow simply flies without the effect.
void Arrow::ShowEffect(qv::Ref<qv::Node>& slot, const char* which, bool play) {
    if (!slot) {
        const qv::Template& t = CombatHost::Get().EffectTemplate(which[0] == 'f' ? CombatEffect::FireArrow : CombatEffect::IceArrow);
        if (!t.valid()) return;
        slot = qv::Instantiate(t, node());
        if (!slot) return;
    }
    qv::Node* fx = slot.get();
    fx->SetPosition(HeadEnd()->GetPosition());
    fx->SetActive(true);
    if (play)
        if (auto* ps = fx->GetComponentInChildren<qv::ParticleSystem>()) ps->Play();
}

// Fire wins if both flags are set, the same order Stick and HitBodyPart use. The two calls differ
// in that only fire starts its particles by hand.
void Arrow::OnAddItem() {
    if (isFireArrow)
        ShowEffect(effectFireArrow, "fire", true);
    else if (isIceArrow)
        ShowEffect(effectIce, "ice", false);
}

// Hands the arrow to the physics engine as a falling object. With isFly off it is neither stepped
// nor able to hit, and with nocked off FixedUpdate recycles it once it leaves the screen; no reset
// timer is started here.
void Arrow::DropLoose(qv::Vec2 force) {
    SetParentKeepingWorld(*node(), nullptr);
    nocked = false;
    SetFlying(false);
    if (qv::Rigidbody2D* rb = rigid.get()) {
        rb->SetBodyType(qv::RigidbodyType2D::Dynamic);
        rb->SetConstraints(qv::RigidbodyConstraints2D::None);
        rb->SetSimulated(true);
        rb->AddForce(force);
    }
}

// Flight ends first, so an arrow waiting in the pool no longer sweeps for hits. Without a pool the
// node is destroyed.
void Arrow::Recycle() {
    SetFlying(false);
    nocked = false;
    if (qv::ObjectPool* pool = qv::ObjectPool::instance)
        pool->Recycle(node());
    else
        node()->scene()->Destroy(node());
}

// ---------------------------------------------------------------- flight

void Arrow::FixedUpdate() {
    // Nocked arrows belong to their bow, which may stand beyond the screen edge (a boss jumping
    // in); everything else that wanders off is gone for good.
    if (!nocked) {
        const qv::Vec2 world = VisibleWorld();
        if (ArrowRules::IsOffScreen(node()->GetPosition().xy(), CameraPosition(), world.x, world.y)) {
            Recycle();
            return;
        }
    }
    const float dt = qv::Time::fixedDeltaTime;
    if (isFly) {
        // The step below works on the local position, which equals the world position only
        // directly under the scene root.
        if (node()->parent() != node()->scene()->root()) SetParentKeepingWorld(*node(), nullptr);
        qv::Vec3 p = node()->localPosition();
        qv::Vec2 xy = p.xy();
        ArrowRules::Step(xy, horizontalSpeed, verticalSpeed, gravity, dt);
        node()->SetLocalPosition({xy.x, xy.y, p.z});
    }
    // Stick starts this timer, and the arrow goes on the first step where curTime has passed
    // timeReset.
    if (isReset) {
        curTime += dt;
        if (curTime > timeReset) Recycle();
    }
}

void Arrow::LateUpdate() {
    if (!isFly) return;
    float deg = 0.f;
    // When no angle comes back, the node and flightAngle keep the last one, which HitBodyPart
    // later hands to the fighter.
    if (ArrowRules::FlightRotation(horizontalSpeed, verticalSpeed, qv::Time::deltaTime, deg)) {
        node()->SetRotation(deg);
        flightAngle = deg;
    }
}

// ---------------------------------------------------------------- impact

void Arrow::Stick(qv::Collider2D& other) {
    if (qv::TrailRenderer* tr = trailRenderer.get()) {
        tr->emitting = false;
        tr->SetEnabled(false);
    }
    // Blocks a second body hit and starts the countdown that FixedUpdate runs.
    countCollider = 1;
    isReset = true;
    curTime = 0.f;
    if (qv::Rigidbody2D* rb = rigid.get()) rb->SetSimulated(false);
    SetFlying(false);
    if (qv::Renderable* r = headSprite.get()) r->sortingOrder = -1;
    if (qv::Renderable* r = shaftSprite.get()) r->sortingOrder = -1;
    // Hanging the arrow on the struck node makes it move with that limb or helmet. The world pose
    // is kept, so it stays where it went in.
    SetParentKeepingWorld(*node(), other.node());
    if (isFireArrow) {
        if (qv::Node* fx = effectFireArrow.get()) fx->SetActive(false);
    } else if (isIceArrow) {
        if (qv::Node* fx = effectIce.get()) fx->SetActive(false);
    }
}

// Makes the blood effect under the arrow on first use and returns the kept one after that; null
// when there is no valid template, which the caller has to expect.
qv::ParticleSystem* Arrow::BloodOnce(qv::Ref<qv::ParticleSystem>& slot, bool head) {
    if (!slot) {
        const qv::Template& t = CombatHost::Get().EffectTemplate(head ? CombatEffect::BloodHead : CombatEffect::BloodBody);
        if (!t.valid()) return nullptr;
        if (qv::Node* n = qv::Instantiate(t, node())) slot = n->GetComponentInChildren<qv::ParticleSystem>(true);
    }
    return slot.get();
}

void Arrow::HitBodyPart(qv::Collider2D& other, bool isEnemyTag) {
    BodyPart* part = other.GetComponent<BodyPart>();
    StickMan* fighter = part ? part->stickMan.get() : nullptr;
    if (!fighter) return;
    const bool pvp = GameController::instance && GameController::instance->modePlay == Mode::PvP;
    // The result has two parts: `stick` decides whether the arrow stops at all, `counts` whether
    // it also hurts. An arrow may therefore lodge in a fighter and push it without dealing damage.
    const ArrowRules::BodyHit hit = ArrowRules::DecideBodyHit(isEnemyTag, ownArrow, pvp, fighter->isJump, fighter->isDie);
    if (!hit.stick) return;
    // Angle and velocity are copied before Stick ends the flight, so damage and push both use the
    // values of the moment of impact.
    const float angle = flightAngle;
    const qv::Vec2 v = velocity();
    Stick(other);
    if (hit.counts) {
        const bool head = other.name() == "Head";
        qv::ParticleSystem* bloodHead = nullptr;
        qv::ParticleSystem* bloodBody = nullptr;
        if (head) {
            if ((bloodHead = BloodOnce(effectBloodHead, true))) {
                const qv::Vec2 c = other.bounds().center;
                bloodHead->node()->SetPosition({c.x, c.y, 0.f});
            }
        } else if ((bloodBody = BloodOnce(effectBloodBody, false))) {
            bloodBody->node()->SetPosition(HeadEnd()->GetPosition());
        }
        // GetHit may kill the fighter or remove it. The reference is asked again afterwards, so
        // burning and freezing reach only one that still exists and is alive.
        qv::Ref<StickMan> keep(fighter);
        fighter->GetHit(damage, other.name(), bloodBody, bloodHead, angle);
        if (StickMan* f = keep.get(); f && !f->isDie) {
            if (isFireArrow)
                f->GetFireArrow(damage);
            else if (isIceArrow)
                f->GetIceArrow(timeFreeze);
        }
    }
    StartCoroutine(TransferEnemyImpact(other.attachedRigidbody(), v));
    if (isBombArrow) AffectBombArrow();
}

void Arrow::OnTriggerEnter(qv::Collider2D& other) {
    if (!isFly) return;
    using T = ArrowRules::Target;
    const T target = ArrowRules::TargetOf(other.tag());
    // Enemy and Player have no case in the switch below, so body hits are dealt with here and then
    // fall to the default. countCollider keeps an arrow to a single fighter.
    if ((target == T::Enemy || target == T::Player) && countCollider == 0) HitBodyPart(other, target == T::Enemy);

    switch (target) {
        case T::Arrow: {
            Arrow* that = other.GetComponent<Arrow>();
            // Arrows of the same side pass through each other. Otherwise the other arrow is pushed
            // and this one flies on.
            if (!that || that->ownArrow == ownArrow) return;
            StartCoroutine(TransferOutfitImpact(that->rigid, velocity()));
            if (isBombArrow) AffectBombArrow();
            return;
        }
        case T::Ground: {
            Stick(other);
            PlayOwn(audioSource.get(), &SoundAndAudioManager::trungGo);
            if (isBombArrow) AffectBombArrow();
            return;
        }
        case T::Helmet: {
            Helmet* helmet = other.GetComponent<Helmet>();
            StickMan* wearer = helmet ? helmet->stickMan.get() : nullptr;
            // A helmet that does not react to this side's arrows lets them pass without sticking.
            if (!helmet || !wearer || !ArrowRules::HelmetReacts(wearer->isPlayer, ownArrow)) return;
            const qv::Vec2 v = velocity();
            Stick(other);
            if (isBombArrow) AffectBombArrow();
            if (ArrowRules::HelmetHit(helmet->countBlockArrow) == ArrowRules::HelmetOutcome::KnockOff) {
                // The helmet moves from its place to the wearer's own node before the push, which
                // TransferOutfitImpact gives at the end of the frame. No GetHit is called here, so
                // only a bomb's blast can hurt the wearer.
                SetParentKeepingWorld(*helmet->node(), wearer->node());
                StartCoroutine(TransferOutfitImpact(other.attachedRigidbody(), v));
            }
            return;
        }
        case T::Shield: {
            Shield* shield = other.GetComponent<Shield>();
            StickMan* owner = shield ? shield->stickMan.get() : nullptr;
            if (owner && owner->ID == ID) return;  // one's own shield lets one's arrows out
            // Unlike ground or body hits the arrow does not stick: it is stopped here, and Recycle
            // follows once spark and sound have started.
            countCollider = 1;
            if (qv::Rigidbody2D* rb = rigid.get()) rb->SetSimulated(false);
            SetFlying(false);
            const qv::Vec2 d = node()->GetPosition().xy() - other.node()->GetPosition().xy();
            // Direction from the shield's centre to the arrow. An arrow straight above gives 90
            // degrees, so the spark's startRotation is -90 and its shapeRotation 0; one to the
            // right gives 0 and -90.
            const float a = std::atan2(d.y, d.x);
            if (qv::Node* first = other.node()->GetChild(0))
                if (auto* spark = first->GetComponent<qv::ParticleSystem>()) {
                    spark->startRotation = qv::MinMaxFloat(-a * qv::kRad2Deg);
                    // The burst itself leaves the bubble where the arrow struck it.
                    spark->shapeRotation = a * qv::kRad2Deg - 90.f;
                    spark->Play();
                }
            PlayOwn(audioSource.get(), &SoundAndAudioManager::attackShield);
            Recycle();
            return;
        }
        case T::Gift: {
            // Arrows of other sides fly through gifts.
            if (ownArrow != OwnArrow::Player) return;
            CombatHost::Get().OnGiftExplosion(*other.node());
            if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudioOther(sm->openBox);
            Recycle();
            return;
        }
        case T::CheckTeleport: {
            // The arrow is not stopped here, so it flies on and can still hit something after the
            // boss has been told.
            if (ownArrow != OwnArrow::Player) return;
            CombatHost::Get().BossTeleport(*other.node());
            return;
        }
        default:
            return;
    }
}

void Arrow::AffectBombArrow() {
    PlayOwn(audioSource.get(), &SoundAndAudioManager::arrowExplosion);
    const qv::Vec2 at = node()->GetPosition().xy();
    // Of everything inside the blast, the nearest thing to it (ties: the first created) takes
    // it; the bomb's own arrow is not a candidate.
    qv::Collider2D* found = nullptr;
    if (qv::PhysicsWorld* world = qv::PhysicsWorld::Of(*node()->scene())) {
        qv::QueryFilter filter;
        filter.layerMask = layerPlayerAndArrow;
        // Leaving out the whole subtree also covers colliders on anything hung on the arrow.
        filter.excludeSubtree = node();
        std::vector<qv::Collider2D*> all = world->OverlapCircleAll(at, ArrowRules::kBombRadius, filter);
        float best = 0.f;
        for (qv::Collider2D* c : all) {
            const float d = qv::Vec2::Distance(c->node()->GetPosition().xy(), at);
            // Distance is measured to the node's position, not to the collider's edge. The strict
            // comparison keeps the earlier entry on a tie.
            if (!found || d < best) found = c, best = d;
        }
    }
    if (const qv::Template& blast = CombatHost::Get().EffectTemplate(CombatEffect::ExplosionArrow); blast.valid())
        if (qv::Node* fx = qv::Instantiate(blast, node())) {
            fx->SetPosition(node()->GetPosition());
            effectExplosion = fx->GetComponentInChildren<qv::ParticleSystem>(true);
            if (qv::ParticleSystem* ps = effectExplosion.get()) ps->Play();
            // A fresh blast every time; each one clears itself away once it has burnt out.
            node()->scene()->Destroy(fx, 2.5f);
        }
    // Only the nearest collider counts, so a shield at 0.5 takes the blast for a head at 0.8 and
    // nobody is hurt.
    if (!found || found->CompareTag("Shield")) return;
    BodyPart* part = found->GetComponent<BodyPart>();
    StickMan* fighter = part ? part->stickMan.get() : nullptr;
    if (!fighter) return;
    const float distance = qv::Vec2::Distance(found->node()->GetPosition().xy(), at);
    qv::Ref<qv::Rigidbody2D> body = found->attachedRigidbody();
    // A dead fighter takes no more damage but is still pushed below, by an amount that depends on
    // the distance.
    if (!fighter->isDie) fighter->GetBomb(damage);
    StartCoroutine(TransferEnemyImpact(body, velocity() * ArrowRules::BombImpactScale(distance)));
}

// Body and velocity are passed by value because the coroutine goes on after its caller has
// returned. The body may be gone by the end of the frame, hence the check after the wait.
qv::Routine Arrow::TransferEnemyImpact(qv::Ref<qv::Rigidbody2D> body, qv::Vec2 v) {
    // At the end of the frame a killing hit's ragdoll is already free to take the push.
    co_await qv::WaitForEndOfFrame();
    qv::Rigidbody2D* rb = body.get();
    if (!rb) co_return;
    const qv::Node* n = rb->node();
    rb->AddForce(v * ArrowRules::ImpactFactor(n->name, n->tag), qv::ForceMode2D::Impulse);
}

qv::Routine Arrow::TransferOutfitImpact(qv::Ref<qv::Rigidbody2D> body, qv::Vec2 v) {
    co_await qv::WaitForEndOfFrame();
    qv::Rigidbody2D* rb = body.get();
    if (!rb) co_return;
    // Frozen axes would hold the piece in place, so the constraints are lifted before the impulse.
    rb->SetConstraints(qv::RigidbodyConstraints2D::None);
    rb->AddForce(v * ArrowRules::kOutfitImpactFactor, qv::ForceMode2D::Impulse);
}
