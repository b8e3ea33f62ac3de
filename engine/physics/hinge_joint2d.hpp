#pragma once
// A revolute joint between the body on this node and a connected body (or a fixed point in the
// world when none was ever given), as the ragdoll of a freed fighter is held together.
//
// The joint exists in the simulation while it is switched on in an active node, both bodies are
// simulated and at least one of them is free (dynamic): joints between held bodies would do
// nothing, and making the joint when a body is freed means the pieces join where they are drawn at
// that moment. When either body is destroyed the joint goes with it.
//
// Angles are in degrees, measured as this body's rotation relative to the connected body, counted
// from the pose the two had when the joint was switched on (the authored pose). Under a mirrored
// parent the limits mirror with the drawing, so authored limits hold for both facings.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

class b2RevoluteJoint;

namespace qv {

class PhysicsWorld;
class Rigidbody2D;

struct JointAngleLimits2D {
    float min = 0;  // degrees
    float max = 0;
};

class HingeJoint2D : public Behaviour {
public:
    ~HingeJoint2D() override;

    // Settings are read by the world before the next step or query; a step in which nothing was
    // set and no body came, went, was switched or re-typed does not look at the joints at all.
    const Vec2& anchor() const { return anchor_; }  // in this node's local space
    void SetAnchor(Vec2 a) { Edit(anchor_, a); }
    // In the connected body's node space (world space without a body).
    const Vec2& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(Vec2 a) { Edit(connectedAnchor_, a); }
    // Set connectedAnchor from where `anchor` is each time the joint is made.
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on) { Edit(autoConfigureConnectedAnchor_, on); }
    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool on) { Edit(useLimits_, on); }
    const JointAngleLimits2D& limits() const { return limits_; }
    void SetLimits(JointAngleLimits2D l) { Edit(limits_, l); }
    // Whether the two joined bodies collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on) { Edit(enableCollision_, on); }

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // The body on this node.
    Rigidbody2D* attachedRigidbody() const;

    // Whether the joint is in the simulation now.
    bool jointActive() const { return joint_ != nullptr; }
    float jointAngle() const;  // degrees, as limited by `limits`
    float jointSpeed() const;  // degrees per second
    Vec2 anchorWorld() const;
    Vec2 connectedAnchorWorld() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    template <class T>
    void Edit(T& field, const T& value) {
        field = value;
        MarkEdited();
    }
    void MarkEdited();
    bool WantJoint(const Rigidbody2D* own) const;
    void Sync();
    void Create();
    void DestroyJoint();
    float RelativeLocalAngle() const;
    bool Mirrored() const;

    Vec2 anchor_;
    Vec2 connectedAnchor_;
    bool autoConfigureConnectedAnchor_ = true;
    bool useLimits_ = false;
    JointAngleLimits2D limits_;
    bool enableCollision_ = false;

    PhysicsWorld* world_ = nullptr;
    b2RevoluteJoint* joint_ = nullptr;
    // The body and attach epochs at which the joint was last found unwanted.
    struct IdleMark {
        bool valid = false;
        unsigned bodies = 0, attach = 0;
    };
    IdleMark idleAt_;
    Ref<Rigidbody2D> connectedBody_;
    bool hasConnected_ = false;   // a body was given: without it the joint does not fall back to the world
    float restAngle_ = 0;         // relative angle in the authored frame, radians
    bool mirrored_ = false;
    bool builtLimits_ = false;
    JointAngleLimits2D builtLimitValues_;
    bool builtCollision_ = false;
    Vec2 builtAnchor_, builtConnectedAnchor_;
    bool warnedNoBody_ = false;
};

}  // namespace qv
