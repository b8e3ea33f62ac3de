#pragma once
// A 2D rigid body on a node, backed by a Box2D body in the scene's physics world.
//
// How the body and its node agree, each fixed step:
// - Dynamic bodies are moved by the simulation and write their node's world position and rotation
//   after the step. Moving the node from game code teleports the body there (velocity kept).
// - Kinematic bodies move by their own velocity and MovePosition/MoveRotation and write their node
//   like dynamic ones; moving the node from game code makes the body travel there during the next
//   step.
// - Held bodies (constraints FreezeAll) follow their node: the node is the authority (a living
//   fighter's computed pose). Each step the body gets the velocity that brings it to the node's pose
//   by the end of the step, so it sweeps through contacts and pushes free bodies it meets instead
//   of jumping into them. A held body that meets no free body (no contact or joint with one) is
//   placed at the node's pose before the step instead and sleeps. Jumps larger than Box2D can travel in one step (2 m or a quarter turn) are
//   made with a teleport instead. SetConstraints(None) ("remove all constraints") frees the body as
//   a dynamic body that keeps the velocity it was following with.
// - Static bodies never move by themselves; moving the node teleports them.
// "simulated" switches the body on and off in the world (its colliders and joints with it). A body
// on an inactive node is off as well; when the node is switched on again it starts at rest at the
// node's pose (pooled objects do not keep old speed).
// Units: metres, seconds, kilograms, degrees for angles and angular velocity, newtons.
#include <array>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/node_pose.hpp"

class b2Body;

namespace qv {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class RigidbodyConstraints2D { None, FreezeRotation, FreezeAll };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type_; }
    void SetBodyType(RigidbodyType2D type);

    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    RigidbodyConstraints2D constraints() const;
    void SetConstraints(RigidbodyConstraints2D c);
    // Rotation locked (FreezeRotation). A held body is locked anyway.
    bool fixedAngle() const { return fixedAngle_; }
    void SetFixedAngle(bool on);
    // Held in its node's pose (constraints FreezeAll on a non-static body).
    bool isHeld() const { return held_ && type_ != RigidbodyType2D::Static; }

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // With useAutoMass off (the default) the body weighs `mass` whatever its colliders' sizes;
    // with it on, the mass comes from the colliders' areas times their density.
    float mass() const;
    void SetMass(float kg);
    bool useAutoMass() const { return useAutoMass_; }
    void SetUseAutoMass(bool on);
    float inertia() const;
    float linearDrag() const { return linearDrag_; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second, counter-clockwise
    void SetAngularVelocity(float degPerSecond);

    // The body's own pose (equal to its node's after each step).
    Vec2 position() const;
    float rotation() const;  // degrees
    Vec2 worldCenterOfMass() const;

    // Force: newtons, applied over the next step. Impulse: newton-seconds, applied at once.
    // Only dynamic, free, simulated bodies react.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPosition, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    // The body travels to the position (rotation) during the next step, then goes on with its own
    // velocity; its node follows after the step. Ignored on held and static bodies.
    void MovePosition(Vec2 worldPosition);
    void MoveRotation(float worldDegrees);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    bool IsAwake() const { return !IsSleeping(); }

    // Colliders whose shapes are on this body.
    std::vector<Collider2D*> GetAttachedColliders() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    friend class HingeJoint2D;

    bool wantEnabled() const;
    int b2TypeWanted() const;
    void ApplyType();
    void ApplyMass();
    void ApplyEnabled();
    void Release();
    phys::Pose NodePose() const;
    bool MeetsFreeBody() const;  // a contact or joint with a dynamic body
    void WarnBadPose();          // once per body
    void Teleport(const phys::Pose& q);
    float ContinuousAngle(float angle) const;
    bool WarnIfBad(bool ok, const char* what);
    // Step phases, driven by the world.
    void SyncFromNode(bool forStep);
    void PrepareStep(float dt);
    bool AfterStep();  // true when the node needs writing
    // Whether AfterStep can be true: on, free or kinematic, not static.
    bool MayWriteNode() const;
    void WriteNode();

    PhysicsWorld* world_ = nullptr;
    b2Body* body_ = nullptr;

    RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
    bool simulated_ = true;
    bool held_ = false;
    mutable float poseA_ = 1.f, poseB_ = 0.f, poseAngle_ = 0.f;  // NodePose's last matrix column and its angle
    bool fixedAngle_ = false;
    float gravityScale_ = 1.f;
    float mass_ = 1.f;
    bool useAutoMass_ = false;
    float linearDrag_ = 0.f;
    float angularDrag_ = 0.05f;
    Vec2 velocity_;          // before the body exists
    float angularVelocity_ = 0.f;
    bool restAtEnable_ = false;

    bool movePos_ = false, moveRot_ = false;
    bool moveListed_ = false;  // in the world's list of bodies asked to move
    Vec2 moveTarget_;
    float moveAngle_ = 0;

    // The node pose the body last agreed with; after a write kept as the node's matrix and world
    // version, and turned into a pose only when asked for.
    mutable phys::Pose seen_;
    mutable bool seenLazy_ = false;
    std::array<float, 4> seenMatrix_{0, 0, 1, 0};  // tx, ty, a, b
    uint64_t seenVersion_ = 0;            // the node's world version then; 0 when not known
    void SetSeen(const phys::Pose& q);
    bool NodeUnmovedSinceSeen() const;
    const phys::Pose& SeenPose() const;
    phys::Pose lastWritten_; // body pose last written to the node
    bool enabledNow_ = false;
    bool restore_ = false;   // velocities to give back after the step
    bool lagging_ = false;   // held, and left behind its node while nothing could meet it
    // Held: the node's world place and +x column at the last two steps, and the motion between
    // them (radians/s for followW_), worked out from them when first asked for.
    struct FollowSample {
        Vec2 p;
        float a = 1.f, b = 0.f;
        bool valid = false;
    };
    FollowSample followFrom_, followTo_;
    float followDt_ = 0.f;
    mutable bool followDirty_ = false;
    mutable Vec2 followV_;
    mutable float followW_ = 0.f;
    void WorkOutFollow() const;
    bool placeNow_ = true;   // held: placed at its node's pose in this step (PhysicsWorld::PlanHeldPlacement)
    // What the planning last measured of the body's shapes, and the pose and shapes it measured:
    // a held body that waits neither moves nor changes shape, so the measure holds until then.
    struct ShapeExtent {
        unsigned shapeEpoch = 0;
        Vec2 at;
        float angle = 0;
        uint32_t layers = 0;
        float reach = 0;
    };
    ShapeExtent extent_;
    uint32_t layers_ = 0;       // PhysicsWorld::LayersOf(body_) at the world's shape epoch layersEpoch_
    unsigned layersEpoch_ = 0;
    Vec2 userV_, stepV_;
    float userW_ = 0, stepW_ = 0;
    bool massDirty_ = false;
    void MarkMassDirty();
    bool warnedPose_ = false;
};

}  // namespace qv
