/*
 * Static front to the active physics world, plus the table of which layers collide. Ray and line
 * queries become circle casts of radius 0, and point queries become overlap circles of radius 0,
 * so the world needs just those two kinds. Each query turns its layer mask into a filter on the
 * way. With no active world, queries find nothing and world settings are dropped, while the layer
 * table is shared by the whole process and works regardless.
 */
#include "engine/physics/physics2d.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"

namespace qv {
namespace {

// Bit j of row i: layers i and j collide.
uint32_t g_matrix[Physics2D::kLayerCount] = {
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u,
    ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
// Raised by every accepted layer setting or reset, even one that changes no bit, so a holder of
// derived data can compare numbers instead of rows.
unsigned g_version = 1;

bool ValidLayer(int l) { return l >= 0 && l < Physics2D::kLayerCount; }

// The trigger switch is read at each call, so changing it affects the next query.
QueryFilter Filter(int layerMask) {
    QueryFilter f;
    f.layerMask = layerMask;
    f.hitTriggers = Physics2D::queriesHitTriggers;
    return f;
}

// Direction gives only the heading: (3, 4) with distance 10 ends at origin + (6, 8). Negative
// distances become 0 and infinity is cut to kMaxQueryDistance. NaN is refused first because it
// would pass through both min and max.
bool RayEnd(Vec2 origin, Vec2 direction, float distance, Vec2& end) {
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || std::isnan(distance)) {
        Log::Warning("physics: a ray with a non-finite direction or distance finds nothing");
        return false;
    }
    float d = std::min(std::max(distance, 0.f), Physics2D::kMaxQueryDistance);
    end = origin + direction.Normalized() * d;
    return true;
}

}  // namespace

// A miss has no collider and gives null here.
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Node* RaycastHit2D::node() const { return collider ? collider->node() : nullptr; }

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) {
        Log::Warning("physics: layer collision setting for layers " + std::to_string(a) + " and " +
                     std::to_string(b) + " ignored (layers run from 0 to 31)");
        return;
    }
    // The table must stay symmetric, since LayersCollide reads a single row. For layers 3 and 5,
    // bit 5 of row 3 and bit 3 of row 5 change together.
    uint32_t ba = 1u << b, bb = 1u << a;
    if (ignore) {
        g_matrix[a] &= ~ba;
        g_matrix[b] &= ~bb;
    } else {
        g_matrix[a] |= ba;
        g_matrix[b] |= bb;
    }
    ++g_version;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

void Physics2D::ResetLayerCollisions() {
    for (auto& row : g_matrix) row = ~0u;
    ++g_version;
}

// A layer outside the table collides with everything, in agreement with LayersCollide.
uint32_t Physics2D::CollisionMask(int layer) { return ValidLayer(layer) ? g_matrix[layer] : ~0u; }

bool Physics2D::LayersCollide(int a, int b) {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (g_matrix[a] >> b) & 1u;
}

unsigned Physics2D::layerMatrixVersion() { return g_version; }

bool Physics2D::LayerInMask(int layer, int layerMask) {
    // Tested before the range check, so AllLayers accepts even a layer outside 0 to 31, which no
    // other mask does.
    if (layerMask == AllLayers) return true;
    if (!ValidLayer(layer)) return false;
    // Unsigned, because a mask with bit 31 set is a negative int. Mask 40 holds bits 3 and 5:
    // layer 5 is in it, layer 4 isn't.
    return (static_cast<uint32_t>(layerMask) >> layer) & 1u;
}

Vec2 Physics2D::gravity() {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->gravity() : Vec2{0, PhysicsWorld::kDefaultGravity};
}

// Without an active world the value is not kept for a later one, and gravity() goes on returning
// the default.
void Physics2D::SetGravity(Vec2 g) {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->SetGravity(g);
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->SyncTransforms();
}

Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->OverlapCircle(point, radius, Filter(layerMask)) : nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->OverlapCircleAll(point, radius, Filter(layerMask)) : std::vector<Collider2D*>{};
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) { return OverlapCircle(point, 0, layerMask); }

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, int layerMask) {
    return OverlapCircleAll(point, 0, layerMask);
}

// A refused ray returns a default hit, the same result as having no active world.
RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Vec2 end;
    if (!RayEnd(origin, direction, distance, end)) return {};
    return CircleCast(origin, end, 0, layerMask);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Vec2 end;
    if (!RayEnd(origin, direction, distance, end)) return {};
    return CircleCastAll(origin, end, 0, layerMask);
}

// The end points go on as given; the distance clamp applies only to the ray forms.
RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, int layerMask) { return CircleCast(start, end, 0, layerMask); }

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, int layerMask) {
    return CircleCastAll(start, end, 0, layerMask);
}

// The second argument is the circle centre's final position, not a direction.
RaycastHit2D Physics2D::CircleCast(Vec2 start, Vec2 end, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->CircleCast(start, end, radius, Filter(layerMask)) : RaycastHit2D{};
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 start, Vec2 end, float radius, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->CircleCastAll(start, end, radius, Filter(layerMask)) : std::vector<RaycastHit2D>{};
}

}  // namespace qv
