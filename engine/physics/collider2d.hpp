#pragma once
// Base of the 2D colliders. A collider's shapes live on the nearest Rigidbody2D on its node or an
// ancestor (placed with the node's offset, rotation and lossy scale relative to that body, mirroring
// included); with none it gets a static body of its own that follows the node. Shape fields
// (size, offset, radius, points, isTrigger, material) may be changed at any time through their
// setters, which mark the collider edited: its shapes are rebuilt before the next step or query,
// and a collider nobody edited is not compared field by field each step.
//
// Triggers are Box2D sensors. When a trigger and another collider start or stop touching (Box2D
// sees that only when one of the two bodies is dynamic), every active behaviour on both nodes gets
// OnTriggerEnter / OnTriggerExit with the other collider, after the physics step. A collider that is
// switched off while touching ends the contact (the other side gets OnTriggerExit); one that is
// destroyed ends it silently.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/bounds2d.hpp"
#include "engine/physics/node_pose.hpp"
#include "engine/physics/shape_geometry.hpp"

class b2Body;
class b2Fixture;

namespace qv {

class PhysicsWorld;
class Rigidbody2D;
class SweptTrigger;

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on) { Edit(isTrigger_, on); }
    const Vec2& offset() const { return offset_; }  // in the node's local space
    void SetOffset(Vec2 o) { Edit(offset_, o); }
    float density() const { return density_; }  // kg per square metre (mass of bodies with useAutoMass)
    void SetDensity(float d) { Edit(density_, d); }
    float friction() const { return friction_; }
    void SetFriction(float f) { Edit(friction_, f); }
    float bounciness() const { return bounciness_; }  // 0 = no bounce, 1 = full
    void SetBounciness(float b) { Edit(bounciness_, b); }

    // The node's identity, as trigger handlers ask for it.
    const std::string& name() const { return node()->name; }
    const std::string& tag() const { return node()->tag; }
    int layer() const { return node()->layer; }
    bool CompareTag(std::string_view t) const { return node()->tag == t; }
    template <class T>
    T* GetComponent() const {
        return node()->GetComponent<T>();
    }

    // Nearest Rigidbody2D on the node or an ancestor; null when the collider has its own static body.
    Rigidbody2D* attachedRigidbody() const;
    // World-space box around the shapes as the node is placed now.
    Bounds2D bounds() const;
    // Whether the world point is inside the shapes (false while the collider is switched off).
    bool OverlapPoint(Vec2 worldPoint) const;
    // Box2D shapes currently in the world for this collider (0 while off or when the shape is unusable).
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Sets a shape field; the shapes are looked at again before the next step or query.
    template <class T>
    void Edit(T& field, const T& value) {
        field = value;
        edited_ = true;
    }
    // The collider's convex pieces in the node's local space; false with a reason when unusable.
    virtual bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const = 0;
    // Every number the pieces depend on: an edit that leaves them as they were builds nothing.
    virtual void ShapeParams(std::vector<float>& out) const = 0;
    // One convex shape around all the pieces that the simulation may use in their place, with the
    // area of the pieces' union. A capsule is three pieces: three broad-phase entries and up to three
    // contacts for each thing it touches, where one shape will do. Queries and sweeps keep testing
    // the exact pieces. False (the default): the simulation uses the pieces themselves.
    virtual bool SimulationHull(phys::ConvexPiece& /*hull*/, float& /*exactArea*/) const { return false; }

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    friend class SweptTrigger;

    void WorldPieces(std::vector<phys::ConvexPiece>& out) const;
    Rigidbody2D* ResolveOwner(bool& ready);
    bool ChainUnchanged() const;
    void Sync();
    // Built, attached and on a held body (whose placement the world may put off).
    bool RestsOnHeldBody() const;
    void Rebuild(b2Body* body, const Mat2D& rel);
    void DestroyFixtures();
    void ClearFixtures();
    void DestroyOwnBody();
    void Refilter();
    bool excludedFromContacts() const;

    bool isTrigger_ = false;
    Vec2 offset_;
    float density_ = 1.f;
    float friction_ = 0.4f;
    float bounciness_ = 0.f;

    PhysicsWorld* world_ = nullptr;
    bool live_ = false;                  // switched on in an active node
    std::vector<b2Fixture*> fixtures_;
    std::vector<phys::ConvexPiece> exactPieces_;  // in the body's frame, while a hull stands in for them
    b2Body* fixtureBody_ = nullptr;      // where the fixtures are
    b2Body* ownBody_ = nullptr;          // own static body when no Rigidbody2D is above
    Rigidbody2D* owner_ = nullptr;
    std::vector<const Node*> chain_;     // node up to the owner's node (or the root)
    unsigned epoch_ = 0;
    bool attached_ = false;
    bool built_ = false;                 // shapes made (or found unusable) for the current parameters
    bool edited_ = true;                 // a shape field was set since the shapes were last compared
    Mat2D builtRel_;
    std::vector<float> builtParams_;
    std::vector<float> scratchParams_;
    bool builtTrigger_ = false;
    float builtDensity_ = 0, builtFriction_ = 0, builtBounce_ = 0;
    int builtLayer_ = 0;
    uint64_t seenNodeVersion_ = 0, seenBodyVersion_ = 0;  // world versions at the last full sync
    const b2Body* seenBody_ = nullptr;
    Mat2D ownSeenMatrix_;
    bool ownSeenValid_ = false;
    bool warnedSmall_ = false;
    SweptTrigger* sweeper_ = nullptr;    // an active swept trigger owns this collider's contacts
};

}  // namespace qv
