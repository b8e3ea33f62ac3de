/*
 * Keeps a scene node and a Box2D body in agreement, in both directions. Awake creates the body
 * switched off; OnEnable and OnDisable switch it. Around a step, SyncFromNode places free bodies
 * whose nodes moved, PrepareStep turns targets into velocities for that one step, AfterStep gives
 * the body its own velocity back, and WriteNode copies the result to the node. The seen pose and
 * lastWritten_ record where node and body last agreed, which is how a node moved by game code is
 * told from one the physics wrote.
 */
#include "engine/physics/rigidbody2d.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace qv {
namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }
}  // namespace

// Does its work only if OnDestroy has not run, since that clears world_.
Rigidbody2D::~Rigidbody2D() {
    if (world_) {
        Release();
        world_->Remove(this);
    }
}

// Returns its condition unchanged, so a setter can warn and bail out in one test.
bool Rigidbody2D::WarnIfBad(bool ok, const char* what) {
    if (!ok) Log::Warning(std::string("physics: ") + what + " on \"" + (node() ? node()->name : "") + "\" ignored");
    return ok;
}

// ---- lifecycle ----

void Rigidbody2D::Awake() {
    world_ = PhysicsWorld::Of(*scene());
    phys::Pose q = NodePose();
    // A non-finite pose must not reach Box2D, so the body starts at the default pose instead.
    if (!phys::Finite(q)) q = {};
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(b2TypeWanted());
    def.position = B(q.p);
    def.angle = q.angle;
    def.linearVelocity = B(velocity_);
    def.angularVelocity = angularVelocity_ * kDeg2Rad;
    def.linearDamping = linearDrag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    // Withheld while held: such a body is kinematic and has to turn with its node.
    def.fixedRotation = fixedAngle_ && !held_;
    // Left off until OnEnable, where ApplyEnabled first places it at the node.
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world_->box2d().CreateBody(&def);
    SetSeen(q);
    lastWritten_ = q;
    world_->Add(this);
    MarkMassDirty();
    world_->BumpAttachEpoch();
    world_->MarkStale();
}

void Rigidbody2D::OnEnable() {
    enabledNow_ = true;
    // Forgets the earlier path. With no valid starting pose, the first held step after this
    // reports no follow velocity, rather than one measured from where the object was before it was
    // switched off.
    followFrom_ = followTo_ = {};
    followDirty_ = false;
    followV_ = {};
    followW_ = 0;
    if (!body_) return;
    if (restAtEnable_) {
        body_->SetLinearVelocity({0, 0});
        body_->SetAngularVelocity(0);
        restAtEnable_ = false;
    }
    ApplyEnabled();
    world_->MarkStale();
}

void Rigidbody2D::OnDisable() {
    enabledNow_ = false;
    restAtEnable_ = true;  // a pooled object starts at rest when it comes back
    // A move asked for before the switch-off must not fire when the object returns.
    movePos_ = moveRot_ = false;
    ApplyEnabled();
    if (world_) world_->MarkStale();
}

void Rigidbody2D::OnDestroy() {
    if (!world_) return;
    Release();
    world_->Remove(this);
    world_->BumpAttachEpoch();
    world_->MarkStale();
    // Tells the destructor that everything has been released.
    world_ = nullptr;
}

void Rigidbody2D::Release() {
    if (!body_) return;
    // Must come before DestroyBody, which frees the body's fixtures along with it.
    world_->DetachCollidersFrom(body_);
    world_->box2d().DestroyBody(body_);  // joints on it go too (the world clears their owners)
    body_ = nullptr;
}

bool Rigidbody2D::wantEnabled() const { return simulated_ && enabledNow_; }

// Static wins over held, and held turns a dynamic body into a kinematic one, so forces and
// contacts cannot push it.
int Rigidbody2D::b2TypeWanted() const {
    if (type_ == RigidbodyType2D::Static) return b2_staticBody;
    if (held_ || type_ == RigidbodyType2D::Kinematic) return b2_kinematicBody;
    return b2_dynamicBody;
}

void Rigidbody2D::ApplyEnabled() {
    if (!body_) return;
    bool want = wantEnabled();
    // Nothing to do when the state already matches, so repeated calls neither move the body nor
    // mark lists stale.
    if (body_->IsEnabled() == want) return;
    if (want) {
        // Switched on where the node is now (it may have been moved or re-parented meanwhile).
        phys::Pose q = NodePose();
        if (phys::Finite(q)) {
            // Placed before SetEnabled, because enabling makes Box2D create the broad-phase
            // proxies at the body's current transform.
            body_->SetTransform(B(q.p), ContinuousAngle(q.angle));
            SetSeen(q);
            lastWritten_ = {V(body_->GetPosition()), body_->GetAngle()};
        }
    }
    body_->SetEnabled(want);
    if (want) body_->SetAwake(true);
    if (world_) {
        // The new epoch makes the world look at its joints again; the stale mark makes it rebuild
        // its lists of bodies by role.
        world_->BumpBodyEpoch();
        world_->MarkWritersStale();
    }
}

void Rigidbody2D::ApplyType() {
    if (!body_) return;
    auto want = static_cast<b2BodyType>(b2TypeWanted());
    if (body_->GetType() != want) {
        body_->SetType(want);
        body_->SetAwake(true);
        if (world_) world_->BumpBodyEpoch();
    }
    // Box2D's SetType resets the mass data from the shapes, so a set mass has to be put back.
    ApplyMass();
    if (world_) world_->MarkStale();
}

// Only records that the mass is out of date and tells the world; ApplyMass does the work and
// clears the flag.
void Rigidbody2D::MarkMassDirty() {
    massDirty_ = true;
    if (world_) world_->MarkMassAsked();
}

void Rigidbody2D::ApplyMass() {
    massDirty_ = false;
    // Box2D gives only dynamic bodies mass. A body that turns dynamic later gets its mass through
    // ApplyType.
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    if (useAutoMass_) return;
    // A set mass, with the rotational inertia the colliders' shapes give, scaled to that mass.
    b2MassData md;
    body_->GetMassData(&md);
    float c2 = b2Dot(md.center, md.center);
    // Box2D gives inertia about the body's origin, so mass times squared distance is taken off to
    // get it about the centre. With shapes of mass 2, centre (1, 0) and I 3, this is 1; a set mass
    // of 6 scales it to 3, and the value handed back about the origin is 3 + 6 * 1 = 9.
    float iCentre = md.I - md.mass * c2;
    b2MassData set;
    set.mass = mass_;
    set.center = md.center;
    set.I = 0;
    if (md.mass > 0 && iCentre > 0) {
        float scaled = iCentre * (mass_ / md.mass);
        if (scaled > 1e-7f && scaled > 1e-5f * mass_ * c2) set.I = scaled + mass_ * c2;
    }
    body_->SetMassData(&set);
}

// ---- properties ----

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    type_ = type;
    if (world_) world_->MarkWritersStale();
    ApplyType();
}

void Rigidbody2D::SetSimulated(bool on) {
    simulated_ = on;
    ApplyEnabled();
    if (world_) world_->MarkStale();
}

// While held this reports FreezeAll, whatever the fixed-angle flag says.
RigidbodyConstraints2D Rigidbody2D::constraints() const {
    if (held_) return RigidbodyConstraints2D::FreezeAll;
    return fixedAngle_ ? RigidbodyConstraints2D::FreezeRotation : RigidbodyConstraints2D::None;
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D c) {
    bool wasHeld = held_;
    held_ = c == RigidbodyConstraints2D::FreezeAll;
    if (world_ && held_ != wasHeld) world_->MarkWritersStale();
    bool angle = c != RigidbodyConstraints2D::None;
    if (angle != fixedAngle_) {
        fixedAngle_ = angle;
        if (body_) body_->SetFixedRotation(angle && !held_);
    }
    if (wasHeld && !held_) {
        movePos_ = moveRot_ = false;
        if (body_) {
            // A lagging body was left behind its node, so it is brought there before it starts to
            // move freely.
            if (const phys::Pose q = NodePose(); lagging_ && phys::Finite(q)) {
                Teleport(q);
                SetSeen(q);
                lastWritten_ = {V(body_->GetPosition()), body_->GetAngle()};
            }
            // Set free with the motion it was following.
            WorkOutFollow();
            // Given before ApplyType changes the type: Box2D's SetType clears velocities only when
            // the new type is static, so the motion carries over.
            body_->SetLinearVelocity(B(followV_));
            body_->SetAngularVelocity(followW_);
        }
        lagging_ = false;
    }
    ApplyType();
}

void Rigidbody2D::SetFixedAngle(bool on) {
    fixedAngle_ = on;
    if (body_) body_->SetFixedRotation(on && !held_);
    // SetFixedRotation resets the mass data, which would lose a set mass.
    ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (!WarnIfBad(std::isfinite(scale), "a non-finite gravity scale")) return;
    gravityScale_ = scale;
    if (body_) {
        body_->SetGravityScale(scale);
        body_->SetAwake(true);
    }
}

// Box2D reports no mass for static and kinematic bodies, so those answer with the set value.
float Rigidbody2D::mass() const {
    if (body_ && body_->GetType() == b2_dynamicBody) return body_->GetMass();
    return mass_;
}

void Rigidbody2D::SetMass(float kg) {
    if (!WarnIfBad(std::isfinite(kg) && kg > 0, "a mass that is not a positive number")) return;
    // Extreme values are pulled into range rather than refused: 0.00001 becomes 0.0001. Zero,
    // negative and non-finite values were already turned away.
    mass_ = std::clamp(kg, 1e-4f, 1e6f);
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool on) {
    useAutoMass_ = on;
    ApplyMass();
}

float Rigidbody2D::inertia() const {
    if (!body_ || body_->GetType() != b2_dynamicBody) return 0;
    b2Vec2 c = body_->GetLocalCenter();
    // Moves Box2D's inertia from the body's origin to its centre of mass, as ApplyMass does.
    return body_->GetInertia() - body_->GetMass() * b2Dot(c, c);
}

void Rigidbody2D::SetLinearDrag(float drag) {
    if (!WarnIfBad(std::isfinite(drag) && drag >= 0, "a negative or non-finite drag")) return;
    linearDrag_ = drag;
    if (body_) body_->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    if (!WarnIfBad(std::isfinite(drag) && drag >= 0, "a negative or non-finite angular drag")) return;
    angularDrag_ = drag;
    if (body_) body_->SetAngularDamping(drag);
}

Vec2 Rigidbody2D::velocity() const {
    // A held body's Box2D velocity is zero whenever it waits or is placed directly, so the node's
    // own motion is reported instead.
    if (body_ && isHeld()) {
        WorkOutFollow();
        return followV_;
    }
    return body_ ? V(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!WarnIfBad(phys::Finite(v), "a non-finite velocity")) return;
    velocity_ = v;
    // While held, the value is only stored; on release the body takes the velocity it was
    // following, not this one.
    if (body_ && !isHeld()) body_->SetLinearVelocity(B(v));
}

float Rigidbody2D::angularVelocity() const {
    if (body_ && isHeld()) {
        WorkOutFollow();
        // Degrees outside, radians in Box2D and in followW_.
        return followW_ * kRad2Deg;
    }
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degPerSecond) {
    if (!WarnIfBad(std::isfinite(degPerSecond), "a non-finite angular velocity")) return;
    angularVelocity_ = degPerSecond;
    if (body_ && !isHeld()) body_->SetAngularVelocity(degPerSecond * kDeg2Rad);
}

Vec2 Rigidbody2D::position() const {
    if (body_ && lagging_) return NodePose().p;  // where the body will be placed
    if (body_) return V(body_->GetPosition());
    // Before Awake and after OnDestroy there is no body to ask.
    return node() ? node()->GetPosition().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
    // The body's angle is not wrapped: after two full turns it reads 720, not 0.
    return body_ && !lagging_ ? body_->GetAngle() * kRad2Deg : NodePose().angle * kRad2Deg;
}

Vec2 Rigidbody2D::worldCenterOfMass() const { return body_ ? V(body_->GetWorldCenter()) : position(); }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!WarnIfBad(phys::Finite(force), "a non-finite force")) return;
    // A force on a body that is off, held or not dynamic is dropped, not saved for later.
    if (!body_ || !body_->IsEnabled() || body_->GetType() != b2_dynamicBody) return;
    // A force builds up and acts over the next step; an impulse changes the velocity at once.
    // Either wakes the body.
    if (mode == ForceMode2D::Force)
        body_->ApplyForceToCenter(B(force), true);
    else
        body_->ApplyLinearImpulseToCenter(B(force), true);
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 worldPosition, ForceMode2D mode) {
    if (!WarnIfBad(phys::Finite(force) && phys::Finite(worldPosition), "a non-finite force")) return;
    if (!body_ || !body_->IsEnabled() || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyForce(B(force), B(worldPosition), true);
    else
        body_->ApplyLinearImpulse(B(force), B(worldPosition), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!WarnIfBad(std::isfinite(torque), "a non-finite torque")) return;
    if (!body_ || !body_->IsEnabled() || body_->GetType() != b2_dynamicBody) return;
    if (mode == ForceMode2D::Force)
        body_->ApplyTorque(torque, true);
    else
        body_->ApplyAngularImpulse(torque, true);
}

// Only records the target; the next PrepareStep turns it into a velocity. Of several calls before
// a step, the last one wins. Held and static bodies ignore it.
void Rigidbody2D::MovePosition(Vec2 worldPosition) {
    if (!WarnIfBad(phys::Finite(worldPosition), "a non-finite MovePosition")) return;
    if (isHeld() || type_ == RigidbodyType2D::Static) return;
    movePos_ = true;
    moveTarget_ = worldPosition;
    // A free dynamic body is not among the followers, so it has to be listed for the next step to
    // prepare it.
    if (world_) world_->MarkMoveAsked(this);
}

void Rigidbody2D::MoveRotation(float worldDegrees) {
    if (!WarnIfBad(std::isfinite(worldDegrees), "a non-finite MoveRotation")) return;
    if (isHeld() || type_ == RigidbodyType2D::Static) return;
    moveRot_ = true;
    moveAngle_ = worldDegrees * kDeg2Rad;
    if (world_) world_->MarkMoveAsked(this);
}

void Rigidbody2D::Sleep() {
    if (body_) body_->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

bool Rigidbody2D::IsSleeping() const { return body_ ? !body_->IsAwake() : false; }

// Walks every collider in the world on each call, so the cost grows with the scene; the result is
// in creation order.
std::vector<Collider2D*> Rigidbody2D::GetAttachedColliders() const {
    std::vector<Collider2D*> out;
    if (!world_ || !body_) return out;
    for (Collider2D* c : world_->colliders_)
        if (c->owner_ == this && c->attached_) out.push_back(c);
    return out;
}

// ---- agreement with the node ----

phys::Pose Rigidbody2D::NodePose() const {
    if (!node()) return {};
    Mat2D m = node()->WorldMatrix();
    // The angle is asked for several times a step and seldom changes: keep the last one.
    if (m.a != poseA_ || m.b != poseB_) {
        // NaN never equals the kept value, so a broken matrix is worked out anew each time.
        poseA_ = m.a;
        poseB_ = m.b;
        poseAngle_ = phys::PoseOf(m).angle;
    }
    return {{m.tx, m.ty}, poseAngle_};
}

float Rigidbody2D::ContinuousAngle(float angle) const {
    // Keep the body's angle continuous (joint angles are differences of raw body angles).
    float cur = body_ ? body_->GetAngle() : 0.f;
    // Takes the short way round from the current angle. With the body at 370 degrees and the node
    // at 20, the difference of -350 wraps to 10 and the result is 380, the same direction without
    // a jump back of a full turn.
    return cur + phys::WrapAngle(angle - cur);
}

// Needs a body. Leaves the velocity as it is, so callers that want the body at rest clear it
// themselves.
void Rigidbody2D::Teleport(const phys::Pose& q) {
    body_->SetTransform(B(q.p), ContinuousAngle(q.angle));
    if (body_->GetType() != b2_staticBody) body_->SetAwake(true);
}

void Rigidbody2D::WarnBadPose() {
    // Warns once per body, since a bad pose is met again on every step.
    if (!warnedPose_) Log::Warning("physics: node \"" + node()->name + "\" has a non-finite pose; its body stays put");
    warnedPose_ = true;
}

void Rigidbody2D::SyncFromNode(bool forStep) {
    if (!body_ || !body_->IsEnabled()) return;
    // Held and kinematic bodies travel to a moved node during the step (PrepareStep); only a query
    // between steps puts them there at once.
    bool following = isHeld() || body_->GetType() == b2_kinematicBody;
    if (following && forStep) return;
    // The version check is cheap and spares reading the pose of a node that nobody touched.
    if (NodeUnmovedSinceSeen()) return;
    phys::Pose q = NodePose();
    if (!phys::Finite(q)) {
        WarnBadPose();
        return;
    }
    // Returning without Teleport also leaves a sleeping body asleep.
    if (q == SeenPose()) {
        seenVersion_ = node()->worldVersion();  // worked out anew, to the same pose
        return;
    }
    Teleport(q);
    SetSeen(q);
    // Read back from the body, so WriteNode sees no change until the physics moves it.
    lastWritten_ = {V(body_->GetPosition()), body_->GetAngle()};
}

// Has three outcomes. A free dynamic body with no move asked is left alone; a held body follows
// its node or waits; a kinematic body, or one with a move asked, gets a velocity for this step
// only, which AfterStep takes away again.
void Rigidbody2D::PrepareStep(float dt) {
    restore_ = false;
    bool moveP = movePos_, moveR = moveRot_;
    // Cleared before the early returns, so a request lasts for one step even if the body cannot
    // use it.
    movePos_ = moveRot_ = false;
    if (!body_ || !body_->IsEnabled() || type_ == RigidbodyType2D::Static) return;
    // A free dynamic body moves by itself (its node was synced before the step).
    if (!isHeld() && !moveP && !moveR && body_->GetType() == b2_dynamicBody) return;
    if (isHeld()) {
        const Mat2D m = node()->WorldMatrix();
        // The angle is computed only if an axis value is not finite. An infinity can still give a
        // finite atan2 and pass; NaN cannot.
        bool finiteHeld = phys::Finite(Vec2{m.tx, m.ty}) &&
                          ((std::isfinite(m.a) && std::isfinite(m.b)) || std::isfinite(std::atan2(m.b, m.a)));
        if (!finiteHeld) {  // nowhere to follow to: stand still rather than drift
            WarnBadPose();
            body_->SetLinearVelocity({0, 0});
            body_->SetAngularVelocity(0);
            return;
        }
        // The node's own motion this step: what the part moves with, whether its body travels,
        // is placed or waits (read as its velocity, and kept when it is set free). Worked out
        // when asked for: most parts wait, and nobody asks.
        followFrom_ = followTo_;
        // Keeps the raw axis values, leaving both atan2 calls to WorkOutFollow.
        followTo_ = {{m.tx, m.ty}, m.a, m.b, true};
        followDt_ = dt;
        followDirty_ = true;
        if (!placeNow_) {
            // Stopped and put to sleep on the first waiting step only; later ones cost nothing.
            // While lagging_ is set, position() and rotation() answer from the node.
            if (!lagging_) {
                body_->SetLinearVelocity({0, 0});
                body_->SetAngularVelocity(0);
                body_->SetAwake(false);
                lagging_ = true;
            }
            return;
        }
        const phys::Pose q = NodePose();
        const Vec2 cur = V(body_->GetPosition());
        const float curA = body_->GetAngle();
        Vec2 dp = q.p - cur;
        float da = phys::WrapAngle(q.angle - curA);
        bool wasLagging = lagging_;
        lagging_ = false;
        // Box2D caps how far a body travels in a step, so a longer move would fall short; the 0.99
        // keeps clear of the cap. With the stock limit of 2 units, a move of 3 teleports. A body
        // that lagged also teleports, since sweeping from its old place would push things along
        // the way.
        if (wasLagging || dp.Length() > 0.99f * b2_maxTranslation || std::fabs(da) > 0.99f * b2_maxRotation) {
            Teleport(q);
            body_->SetLinearVelocity({0, 0});
            body_->SetAngularVelocity(0);
        } else if (!MeetsFreeBody()) {
            // Nothing here to push: placed at once and left asleep, so the step spends nothing on
            // it (a fighter's dozen parts would otherwise be a dozen islands every step).
            body_->SetLinearVelocity({0, 0});
            body_->SetAngularVelocity(0);
            // Skipped when nothing changed, sparing the broad phase an update.
            if (dp.x != 0 || dp.y != 0 || da != 0) body_->SetTransform(B(q.p), curA + da);
            body_->SetAwake(false);
        } else {
            // Travels by velocity so that contacts push free bodies at the real speed: 0.5 units
            // in 0.02 s is 25 units a second.
            body_->SetLinearVelocity(B(dp / dt));
            body_->SetAngularVelocity(da / dt);
        }
        seen_ = q;
        return;
    }

    const phys::Pose q = NodePose();
    const bool finite = phys::Finite(q);
    if (!finite) WarnBadPose();
    const Vec2 cur = V(body_->GetPosition());
    const float curA = body_->GetAngle();
    bool kinematic = body_->GetType() == b2_kinematicBody;
    const phys::Pose seen = kinematic ? SeenPose() : phys::Pose{};
    // Only for kinematic bodies: a moved node of a dynamic one was already dealt with by
    // SyncFromNode.
    bool nodeMovedP = kinematic && finite && !(q.p == seen.p);
    bool nodeMovedR = kinematic && finite && q.angle != seen.angle;
    if (!moveP && !moveR && !nodeMovedP && !nodeMovedR) return;

    Vec2 v = V(body_->GetLinearVelocity());
    float w = body_->GetAngularVelocity();
    Vec2 vStep = v;
    float wStep = w;
    Vec2 jumpP = cur;
    float jumpA = curA;
    bool jump = false;
    if (moveP || nodeMovedP) {
        // An explicit MovePosition takes precedence over a moved node.
        Vec2 target = moveP ? moveTarget_ : q.p;
        Vec2 dp = target - cur;
        // Too far for one step: the body jumps there and stands still for the step, but AfterStep
        // still restores its own velocity.
        if (dp.Length() > 0.99f * b2_maxTranslation) {
            jump = true;
            jumpP = target;
            vStep = {0, 0};
        } else {
            vStep = dp / dt;
        }
    }
    if (moveR || nodeMovedR) {
        float target = moveR ? moveAngle_ : q.angle;
        float da = phys::WrapAngle(target - curA);
        if (std::fabs(da) > 0.99f * b2_maxRotation) {
            jump = true;
            jumpA = curA + da;
            wStep = 0;
        } else {
            wStep = da / dt;
        }
    }
    // Position and angle are judged separately. If only the position jumps, jumpA is still the
    // current angle and wStep does the turning.
    if (jump) body_->SetTransform(B(jumpP), jumpA);
    // The body's own velocity and the one imposed for the step are both kept, because AfterStep
    // needs the two to find out what the step did.
    userV_ = v;
    userW_ = w;
    stepV_ = vStep;
    stepW_ = wStep;
    body_->SetLinearVelocity(B(vStep));
    body_->SetAngularVelocity(wStep);
    body_->SetAwake(true);
    restore_ = true;
}

// Works out the held node's velocity when first asked for after a step, then keeps it.
void Rigidbody2D::WorkOutFollow() const {
    if (!followDirty_) return;
    followDirty_ = false;
    followV_ = {};
    followW_ = 0.f;
    // Two positions are needed; until a second step has been seen the velocity is zero.
    if (!followFrom_.valid || !followTo_.valid) return;
    Vec2 fd = followTo_.p - followFrom_.p;
    float fa = phys::WrapAngle(std::atan2(followTo_.b, followTo_.a) - std::atan2(followFrom_.b, followFrom_.a));
    // A longer move counts as a teleport, not as motion, so it gives no velocity. Otherwise 0.1
    // units in 0.02 s gives 5 units a second.
    if (fd.Length() <= 0.99f * b2_maxTranslation && std::fabs(fa) <= 0.99f * b2_maxRotation) {
        followV_ = fd / followDt_;
        followW_ = fa / followDt_;
    }
}

bool Rigidbody2D::MeetsFreeBody() const {
    // Box2D lists a contact as soon as the bounding boxes overlap, so a free body close by counts
    // before it touches.
    for (const b2ContactEdge* e = body_->GetContactList(); e; e = e->next)
        if (e->other->GetType() == b2_dynamicBody && e->contact->IsEnabled()) return true;
    for (const b2JointEdge* e = body_->GetJointList(); e; e = e->next)
        if (e->other->GetType() == b2_dynamicBody) return true;
    return false;
}

// Undoes PrepareStep's velocity and returns whether the node should now be written; held and
// static bodies never write theirs.
bool Rigidbody2D::AfterStep() {
    if (!body_ || !body_->IsEnabled()) return false;
    if (restore_) {
        restore_ = false;
        // The travel was this step's only; the body goes on with its own velocity (plus what the
        // step did to it, for a dynamic body).
        Vec2 v = userV_;
        float w = userW_;
        if (body_->GetType() == b2_dynamicBody) {
            // Keeps what collisions and forces did. With an own velocity of 3, an imposed 20 and
            // 18 left after the step, the body goes on with 3 + (18 - 20) = 1.
            v += V(body_->GetLinearVelocity()) - stepV_;
            w += body_->GetAngularVelocity() - stepW_;
        }
        body_->SetLinearVelocity(B(v));
        body_->SetAngularVelocity(w);
    }
    return !isHeld() && body_->GetType() != b2_staticBody;
}

// The same test as AfterStep's result, without touching the body.
bool Rigidbody2D::MayWriteNode() const {
    return body_ && body_->IsEnabled() && !isHeld() && body_->GetType() != b2_staticBody;
}

void Rigidbody2D::WriteNode() {
    phys::Pose bp{V(body_->GetPosition()), body_->GetAngle()};
    // Writing is skipped only if neither side moved; a node shifted during the step gets the
    // body's pose again.
    if (bp == lastWritten_ && (NodeUnmovedSinceSeen() || NodePose() == SeenPose())) return;  // asleep, resting
    phys::SetNodeWorldPose(*node(), bp.p, bp.angle);
    // The pose it now reads is taken from the matrix when first asked for: most bodies are
    // written every step and their nodes left alone, so only the version is compared.
    const Mat2D& m = node()->WorldMatrix();
    // Read back from the node rather than copied from bp: passing through the parents can round
    // the pose, and that difference must not look like a move at the next sync.
    seenMatrix_ = {m.tx, m.ty, m.a, m.b};
    seenLazy_ = true;
    seenVersion_ = node()->worldVersion();
    lastWritten_ = bp;
}

void Rigidbody2D::SetSeen(const phys::Pose& q) {
    seen_ = q;
    seenLazy_ = false;
    // Zero means no version is known, so the next check compares poses, and SyncFromNode records
    // the version once they agree.
    seenVersion_ = 0;
}

bool Rigidbody2D::NodeUnmovedSinceSeen() const { return seenVersion_ != 0 && node()->worldVersion() == seenVersion_; }

const phys::Pose& Rigidbody2D::SeenPose() const {
    // The angle is worked out on the first request after WriteNode and then kept; slots 2 and 3
    // hold the matrix's a and b.
    if (seenLazy_) {
        // As NodePose reads that matrix.
        seen_ = {{seenMatrix_[0], seenMatrix_[1]}, std::atan2(seenMatrix_[3], seenMatrix_[2])};
        seenLazy_ = false;
    }
    return seen_;
}

}  // namespace qv
