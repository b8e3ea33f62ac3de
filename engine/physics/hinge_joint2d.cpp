/*
 * Keeps one Box2D revolute joint in step with this component's settings and with the state of the
 * two bodies it joins. Edits mark the world stale, and Sync later compares what is wanted with
 * what was built, then destroys, creates or re-limits the joint. Create stores the values it used,
 * and Sync's comparison depends on them. The relative angle taken on enabling is the zero from
 * which limits and reported angles count, however late the joint itself is made.
 */
#include "engine/physics/hinge_joint2d.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/node_pose.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace qv {
namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }
bool SameLimits(const JointAngleLimits2D& a, const JointAngleLimits2D& b) { return a.min == b.min && a.max == b.max; }
}  // namespace

// OnDestroy clears world_, so this does its work only for a hinge that was awakened but never got
// OnDestroy.
HingeJoint2D::~HingeJoint2D() {
    if (world_) {
        DestroyJoint();
        world_->Remove(this);
    }
}

void HingeJoint2D::Awake() {
    world_ = PhysicsWorld::Of(*scene());
    world_->Add(this);
}

// The rest angle is taken afresh at every switch-on, so re-enabling a hinge in a bent pose makes
// that pose the new zero.
void HingeJoint2D::OnEnable() {
    idleAt_ = {};
    restAngle_ = RelativeLocalAngle();
    MarkEdited();
}

void HingeJoint2D::OnDisable() {
    DestroyJoint();
    MarkEdited();
}

// Before Awake and after OnDestroy there is no world to tell; the setting is just stored.
void HingeJoint2D::MarkEdited() {
    if (!world_) return;
    world_->MarkStale();
    world_->MarkJointsStale();
}

void HingeJoint2D::OnDestroy() {
    if (!world_) return;
    DestroyJoint();
    world_->Remove(this);
    world_ = nullptr;
}

Rigidbody2D* HingeJoint2D::attachedRigidbody() const { return node() ? node()->GetComponent<Rigidbody2D>() : nullptr; }

// The joint goes at once because Sync's rebuild test doesn't compare the connected body.
// hasConnected_ lets WantJoint tell "never given" from "given but since destroyed"; passing null
// returns to a world hinge.
void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    hasConnected_ = body != nullptr;
    idleAt_ = {};
    DestroyJoint();
    if (isActiveAndEnabled()) restAngle_ = RelativeLocalAngle();
    MarkEdited();
}

// Radians, from the direction of this node's +x axis. With unmirrored nodes at 50 and 20 degrees
// in the world, the result is 30 degrees; with no connected body it is the plain world angle.
float HingeJoint2D::RelativeLocalAngle() const {
    if (!node()) return 0;
    Mat2D own = node()->WorldMatrix();
    if (Rigidbody2D* other = connectedBody_.get()) {
        // In the connected node's own frame, so mirroring the whole figure later changes nothing.
        Mat2D rel = other->node()->WorldMatrix().Inverse() * own;
        return std::atan2(rel.b, rel.a);
    }
    return std::atan2(own.b, own.a);
}

// A negative determinant means an odd number of flips, so two mirrored ancestors cancel out.
bool HingeJoint2D::Mirrored() const { return node() && node()->WorldMatrix().Det() < 0; }

bool HingeJoint2D::WantJoint(const Rigidbody2D* own) const {
    if (!isActiveAndEnabled() || !world_) return false;
    if (!own || !own->body_ || !own->body_->IsEnabled()) return false;
    // Without a connected body, this node's own body must be the dynamic one, since the world
    // anchor can't move.
    bool anyFree = own->body_->GetType() == b2_dynamicBody;
    if (hasConnected_) {
        Rigidbody2D* other = connectedBody_.get();
        if (!other || other == own || !other->body_ || !other->body_->IsEnabled()) return false;
        anyFree = anyFree || other->body_->GetType() == b2_dynamicBody;
    }
    return anyFree;
}

void HingeJoint2D::Sync() {
    if (!joint_ && !isActiveAndEnabled()) return;  // off, and nothing made to take down
    // Found unwanted, and no body has been switched, re-typed, added or removed since: still unwanted.
    if (!joint_ && idleAt_.valid && idleAt_.bodies == world_->bodyEpoch_ && idleAt_.attach == world_->attachEpoch_) return;
    const Rigidbody2D* own = attachedRigidbody();
    if (!own && isActiveAndEnabled() && !warnedNoBody_) {
        warnedNoBody_ = true;
        Log::Warning("physics: hinge on \"" + node()->name + "\" has no Rigidbody2D on its node; it joins nothing");
    }
    bool want = WantJoint(own);
    if (joint_) {
        // Anchors and the collision flag are fixed when a Box2D joint is made, so changing them
        // needs a new joint. With auto-configure on, the connected anchor isn't compared, as
        // Create overwrites it anyway.
        bool rebuilt = enableCollision_ != builtCollision_ || !(anchor_ == builtAnchor_) ||
                       (!autoConfigureConnectedAnchor_ && !(connectedAnchor_ == builtConnectedAnchor_));
        if (!want || rebuilt) DestroyJoint();
    }
    if (!joint_ && want) Create();
    // Only an unwanted joint is marked idle. One that was wanted but that Create refused stays
    // unmarked, so the next Sync tries again.
    idleAt_ = {!joint_ && !want, world_->bodyEpoch_, world_->attachEpoch_};
    // Limits can change on the live joint, which keeps its reference angle. A joint just created
    // already has matching built values and skips this.
    if (joint_ && (useLimits_ != builtLimits_ || !SameLimits(limits_, builtLimitValues_))) {
        float lo = limits_.min * kDeg2Rad, hi = limits_.max * kDeg2Rad;
        if (lo > hi) std::swap(lo, hi);
        // Uses the mirroring recorded at creation, to agree with the joint's reference angle.
        // Limits of -10 to 45 become -45 to 10: negating also exchanges the ends, so lower stays
        // below upper.
        if (mirrored_) {
            float t = lo;
            lo = -hi;
            hi = -t;
        }
        joint_->SetLimits(lo, hi);
        joint_->EnableLimit(useLimits_);
        builtLimits_ = useLimits_;
        builtLimitValues_ = limits_;
    }
}

void HingeJoint2D::Create() {
    Rigidbody2D* own = attachedRigidbody();
    Rigidbody2D* other = connectedBody_.get();
    b2Body* bodyB = own->body_;
    b2Body* bodyA = other ? other->body_ : world_->anchorBody();
    Vec2 anchorW = node()->TransformPoint(anchor_);
    Vec2 connectedW;
    // Both anchors start at the same world point, so the joint begins with nothing to pull
    // together. The result is written back to connectedAnchor_, where the getter reports it.
    if (autoConfigureConnectedAnchor_) {
        connectedW = anchorW;
        connectedAnchor_ = other ? other->node()->InverseTransformPoint(anchorW) : anchorW;
    } else {
        connectedW = other ? other->node()->TransformPoint(connectedAnchor_) : connectedAnchor_;
    }
    if (!phys::Finite(anchorW) || !phys::Finite(connectedW)) {
        Log::Warning("physics: hinge on \"" + node()->name + "\" has a non-finite anchor; not joined");
        return;
    }
    mirrored_ = Mirrored();
    // The authored rest angle, as a raw body-angle difference near the present one.
    float rest = restAngle_;
    // Rest was measured inside the connected node's frame; when that frame is mirrored, its
    // turning runs opposite to the raw body angles used below.
    if (other && other->node()->WorldMatrix().Det() < 0) rest = -rest;
    float current = bodyB->GetAngle() - bodyA->GetAngle();
    float lo = limits_.min * kDeg2Rad, hi = limits_.max * kDeg2Rad;
    if (lo > hi) {
        Log::Warning("physics: hinge on \"" + node()->name + "\" has its limits the wrong way round; swapped");
        std::swap(lo, hi);
    }
    if (mirrored_) {
        float t = lo;
        lo = -hi;
        hi = -t;
    }
    b2RevoluteJointDef def;
    def.bodyA = bodyA;
    def.bodyB = bodyB;
    def.localAnchorA = bodyA->GetLocalPoint(B(connectedW));
    def.localAnchorB = bodyB->GetLocalPoint(B(anchorW));
    // Box2D body angles aren't wrapped, so whole turns must be taken out. With current 370 and
    // rest 5 degrees, the difference 365 wraps to 5 and the reference becomes 365; the joint then
    // starts at 5 rather than a full turn outside its limits.
    def.referenceAngle = current - phys::WrapAngle(current - rest);
    def.enableLimit = useLimits_;
    def.lowerAngle = lo;
    def.upperAngle = hi;
    def.collideConnected = enableCollision_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    joint_ = static_cast<b2RevoluteJoint*>(world_->box2d().CreateJoint(&def));
    builtLimits_ = useLimits_;
    builtLimitValues_ = limits_;
    builtCollision_ = enableCollision_;
    builtAnchor_ = anchor_;
    builtConnectedAnchor_ = connectedAnchor_;
}

// Does nothing without a joint, so the disable, destroy and edit paths may each call it.
void HingeJoint2D::DestroyJoint() {
    if (!joint_) return;
    if (world_) world_->box2d().DestroyJoint(joint_);
    joint_ = nullptr;
}

float HingeJoint2D::jointAngle() const {
    if (joint_) {
        float raw = joint_->GetJointAngle() * kRad2Deg;
        return mirrored_ ? -raw : raw;
    }
    // With no joint, the angle comes from the nodes. A connected body's frame already absorbs
    // shared mirroring, so the sign is turned only for a hinge to the world.
    float diff = phys::WrapAngle(RelativeLocalAngle() - restAngle_) * kRad2Deg;
    return (!connectedBody_ && Mirrored()) ? -diff : diff;
}

float HingeJoint2D::jointSpeed() const {
    if (!joint_) return 0;
    float raw = joint_->GetJointSpeed() * kRad2Deg;
    return mirrored_ ? -raw : raw;
}

Vec2 HingeJoint2D::anchorWorld() const { return node() ? node()->TransformPoint(anchor_) : anchor_; }

Vec2 HingeJoint2D::connectedAnchorWorld() const {
    // The live joint knows where its anchor is now; without one, the answer comes from the stored
    // setting, which under auto-configure dates from the last creation.
    if (joint_) return V(joint_->GetAnchorA());
    if (Rigidbody2D* other = connectedBody_.get()) return other->node()->TransformPoint(connectedAnchor_);
    return connectedAnchor_;
}

}  // namespace qv
