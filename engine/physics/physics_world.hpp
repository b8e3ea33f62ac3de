#pragma once
// One Box2D world per scene, stepped in the scene's fixed step. Add it with
// `scene.AddSystem<PhysicsWorld>()` when the scene is assembled (physics components add it
// themselves through PhysicsWorld::Of if it is missing).
//
// Each fixed step, after the behaviours' FixedUpdate:
//  1. shapes and bodies catch up with nodes moved or edited since the last step; held and kinematic
//     bodies get the velocities that bring them to their targets;
//  2. Box2D steps (8 velocity and 3 position iterations);
//  3. dynamic and kinematic bodies write their nodes' world position and rotation (parents first);
//  4. trigger enter/exit events collected during the step (and from colliders switched off since the
//     last step) are dispatched, in the order Box2D raised them;
//  5. swept triggers sweep and report, movers in creation order;
//  6. events raised by those callbacks are dispatched.
// Behaviours are never called from inside Box2D's callbacks, so they may create, destroy, move and
// switch anything in them.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics2d.hpp"

class b2World;
class b2Body;
class b2Fixture;

namespace qv {

class Collider2D;
class Rigidbody2D;
class HingeJoint2D;
class SweptTrigger;

struct QueryFilter {
    int layerMask = Physics2D::AllLayers;
    bool hitTriggers = true;
    const Node* excludeSubtree = nullptr;      // colliders on this node or below are skipped
    const Rigidbody2D* excludeBody = nullptr;  // colliders attached to this body are skipped
};

class PhysicsWorld : public SceneSystem {
public:
    static constexpr float kDefaultGravity = -9.81f;

    PhysicsWorld();
    explicit PhysicsWorld(Vec2 gravity);
    ~PhysicsWorld() override;

    // The scene's world, added on first use.
    static PhysicsWorld* Of(Scene& scene);
    // The world of the active scene, or null.
    static PhysicsWorld* Active();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    int velocityIterations = 8;
    int positionIterations = 3;

    void FixedStep(Scene& scene, float dt) override;
    void OnNodeDestroyed(Node& node) override;
    // Brings shapes and bodies up to date with their nodes now.
    void SyncTransforms();

    // Queries (see Physics2D for the ordering rules).
    Collider2D* OverlapCircle(Vec2 point, float radius, const QueryFilter& filter = {});
    std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, const QueryFilter& filter = {});
    std::vector<RaycastHit2D> CircleCastAll(Vec2 start, Vec2 end, float radius, const QueryFilter& filter = {});
    RaycastHit2D CircleCast(Vec2 start, Vec2 end, float radius, const QueryFilter& filter = {});
    bool Overlaps(const Collider2D& c, Vec2 point, float radius);

    // Diagnostics.
    b2World& box2d() { return *world_; }
    int bodyCount() const;   // Box2D bodies, including colliders' own static bodies and the world anchor
    int jointCount() const;
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    int rigidbodyCount() const { return static_cast<int>(bodies_.size()); }
    int pendingTriggerEvents() const { return static_cast<int>(events_.size()); }

private:
    static void UseSilentTimer();  // box2d_timer.cpp
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class HingeJoint2D;
    friend class SweptTrigger;
    struct Callbacks;
    struct Event {
        bool enter;
        Ref<Collider2D> a, b;
        std::pair<uint64_t, uint64_t> key;
    };

    void Add(Rigidbody2D* b);
    void Add(Collider2D* c);
    void Add(HingeJoint2D* j);
    void Add(SweptTrigger* s);
    void Remove(Rigidbody2D* b);
    void Remove(Collider2D* c);
    void Remove(HingeJoint2D* j);
    void Remove(SweptTrigger* s);
    void SweeperSwitched(SweptTrigger* s, bool on);
    void BumpAttachEpoch() { ++attachEpoch_; }
    // Shapes were made, removed or moved to another layer somewhere.
    void BumpShapeEpoch() { ++shapeEpoch_; }
    // A body was switched on or off or changed its Box2D type somewhere.
    void BumpBodyEpoch() { ++bodyEpoch_; }
    void MarkStale() { stale_ = true; }
    // A body came or went, was switched on or off, re-typed, held or set free: the lists of
    // bodies by what a step does with them are made again before the next step.
    void MarkWritersStale() {
        writersStale_ = true;
        rolesStale_ = true;
    }
    // A collider came or went or was switched on or off.
    void MarkCollidersStale() { collidersStale_ = true; }
    // A joint came, went, was switched or had a setting set.
    void MarkJointsStale() { jointsStale_ = true; }
    // Joints are looked at when one was edited or a body came, went, was switched or re-typed:
    // nothing else changes what they want of Box2D.
    bool JointsNeedSync() const {
        return jointsStale_ || jointsSeenAt_.bodies != bodyEpoch_ || jointsSeenAt_.attach != attachEpoch_;
    }
    // A body was asked to MovePosition/MoveRotation, or its mass needs working out again.
    void MarkMoveAsked(Rigidbody2D* b);
    void MarkMassAsked() { massAsked_ = true; }
    // Remakes the role lists when bodies or colliders changed since they were made.
    void UpdateRoles();
    void QuerySync();
    static bool Accept(const b2Fixture* f, const QueryFilter& filter);
    std::vector<Collider2D*> OverlapImpl(Vec2 point, float radius, const QueryFilter& filter);
    std::vector<RaycastHit2D> CastImpl(Vec2 start, Vec2 end, float radius, const QueryFilter& filter);
    // placeHeld false: shapes on held bodies not to be placed this step are left as they are.
    void Sync(bool forStep, bool placeHeld = true);
    // A held body matters to a step only when something can meet it: a mover sweeping within reach
    // of its shapes, or an awake free body whose layers collide with its own and that could reach
    // them within the step. Others
    // stay where they were and are placed when they next matter (a query between steps places them
    // at once). Sets each held body's placeNow_.
    void PlanHeldPlacement();
    static uint32_t LayersOf(const b2Body* body);
    // The same for a body, read again only after shapes were made, removed or moved to a layer.
    uint32_t LayersOf(Rigidbody2D& b);
    void WriteBack();
    void SweepMovers();
    void DispatchEvents();
    void Dispatch(bool enter, const Ref<Collider2D>& a, const Ref<Collider2D>& b);
    // Calls every active behaviour on the node; false once `other` is gone.
    void CallNode(Node& node, const Ref<Collider2D>& other, bool enter);
    void ContactBegan(Collider2D* a, Collider2D* b);
    void ContactEnded(Collider2D* a, Collider2D* b);
    void DetachCollidersFrom(b2Body* body);
    b2Body* anchorBody() const { return anchor_; }

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Callbacks> callbacks_;
    b2Body* anchor_ = nullptr;  // fixed point for joints without a connected body
    // Registries in creation order (object id).
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<HingeJoint2D*> joints_;
    std::vector<SweptTrigger*> sweepers_;
    std::vector<SweptTrigger*> activeSweepers_;  // switched on (OnEnable to OnDisable), by id
    uint64_t lastSweeperId_ = 0;                 // the newest mover ever registered
    std::vector<Rigidbody2D*> writeList_;
    std::vector<Rigidbody2D*> writers_;  // bodies that may write their nodes, by id
    bool writersStale_ = true;
    // Each step visits only the bodies and colliders it can do something with, in id order
    // (the order Box2D is told of moves decides the order of its contacts):
    std::vector<Rigidbody2D*> followers_;  // on, held or kinematic: they travel to their nodes
    std::vector<Rigidbody2D*> placed_;     // on, free dynamic or static: a moved node places them
    std::vector<Collider2D*> liveColliders_;  // switched on in an active node
    bool rolesStale_ = true, collidersStale_ = true, jointsStale_ = true;
    struct {
        unsigned bodies = 0, attach = 0;
    } jointsSeenAt_;  // the epochs at the joints' last sync
    std::vector<Rigidbody2D*> moveAskers_;   // bodies with a MovePosition/MoveRotation for the next step
    std::vector<Rigidbody2D*> prepareList_;  // followers and move askers, by id
    bool massAsked_ = false;  // some body's mass is to be worked out again
    // The last write order (depth in the tree, body), and the list in id order it was sorted from.
    std::vector<std::pair<int, Rigidbody2D*>> writeDepths_, sortedFrom_, writeOrder_;
    std::vector<Event> events_;
    size_t cursor_ = 0;  // events before it are already dispatched
    std::map<std::pair<uint64_t, uint64_t>, int> touching_;
    unsigned attachEpoch_ = 1;
    unsigned shapeEpoch_ = 1;
    unsigned bodyEpoch_ = 1;
    unsigned heldCheckEpoch_ = 0;  // attachEpoch_ when PlanHeldPlacement last looked
    struct Meeter {  // something that may meet a held body this step
        Vec2 from, to;    // the path it may cover in the step (a point for a free body)
        float reach;      // how far its shapes reach from that path
        uint32_t layers;  // a free body's layers
        int mask;         // a mover's layer mask
        bool mover;
    };
    std::vector<Meeter> meeters_;
    unsigned layerVersion_ = 0;
    bool stale_ = true;  // game code may have changed things since the last sync (used inside the step)
    bool warnedShadowed_ = false;
    static inline uint64_t worldsMade_ = 0;  // worlds made in the process
    uint64_t worldsSeen_ = 0;               // worldsMade_ when the scene was last asked for its world
};

}  // namespace qv
