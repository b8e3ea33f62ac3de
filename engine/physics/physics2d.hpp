#pragma once
#include <cstdint>
// Physics settings and queries on the active scene's world (one world unit = one metre).
//
// Query results: colliders are found only while they are switched on and their body is simulated.
// Where several colliders qualify, "first" means first created (lowest object id), so results do not
// depend on Box2D's internal tree. Swept results (casts) come ordered by fraction along the path,
// ties broken by creation order; a collider that already touches the start is reported at
// fraction 0. Each collider appears at most once per query. Returned pointers are valid for the
// current frame only (keep a Ref<Collider2D> beyond it).
#include <limits>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

class Collider2D;
class Rigidbody2D;
class Node;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;         // touch point on the collider's surface (the start point when it starts inside)
    Vec2 normal;        // surface normal at the touch; against the direction for a start inside
    Vec2 centroid;      // centre of the cast circle at the touch (equals point for rays)
    float distance = 0; // along the path, world units
    float fraction = 0; // 0 at the start, 1 at the end of the path
    explicit operator bool() const { return collider != nullptr; }
    Rigidbody2D* rigidbody() const;
    Node* node() const;
};

class Physics2D {
public:
    static constexpr int AllLayers = -1;
    static constexpr int kLayerCount = 32;
    // Rays asked for an unbounded distance stop here.
    static constexpr float kMaxQueryDistance = 10000.f;

    // Whether queries (and swept triggers that do not say otherwise) find trigger colliders.
    static inline bool queriesHitTriggers = true;
    // Whether a query first brings the world up to date with nodes moved since the last step.
    static inline bool autoSyncTransforms = true;

    // Layer collision matrix, shared by every world (a project setting): pairs of layers whose
    // colliders pass through each other and raise no trigger events. Queries ignore it.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void ResetLayerCollisions();
    static bool LayersCollide(int layerA, int layerB);
    // Bit b set when the layer collides with layer b (all bits for a layer out of range).
    static uint32_t CollisionMask(int layer);
    static unsigned layerMatrixVersion();
    static bool LayerInMask(int layer, int layerMask);

    // Gravity of the active scene's world.
    static Vec2 gravity();
    static void SetGravity(Vec2 g);
    // Brings the active world up to date with nodes moved since the last step.
    static void SyncTransforms();

    static Collider2D* OverlapCircle(Vec2 point, float radius, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius, int layerMask = AllLayers);
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = AllLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vec2 point, int layerMask = AllLayers);

    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = AllLayers);
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction,
                                                float distance = std::numeric_limits<float>::infinity(),
                                                int layerMask = AllLayers);
    static RaycastHit2D Linecast(Vec2 start, Vec2 end, int layerMask = AllLayers);
    static std::vector<RaycastHit2D> LinecastAll(Vec2 start, Vec2 end, int layerMask = AllLayers);
    // A circle swept from start to end.
    static RaycastHit2D CircleCast(Vec2 start, Vec2 end, float radius, int layerMask = AllLayers);
    static std::vector<RaycastHit2D> CircleCastAll(Vec2 start, Vec2 end, float radius, int layerMask = AllLayers);
};

}  // namespace qv
