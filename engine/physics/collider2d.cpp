/*
 * Keeps a collider's Box2D fixtures in step with its node and its own fields. Sync does the work:
 * it finds the rigidbody at or above the node, or makes a static body when there is none, works
 * out the shape's place on that body, and calls Rebuild only if something differs from the values
 * recorded at the last build. The lifecycle methods only register, mark things stale and tear
 * down; fixtures appear at a later Sync. The geometric queries bypass the fixtures and compute
 * world pieces from the node's current pose.
 */
#include "engine/physics/collider2d.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace qv {
namespace {

// NaN differs from itself, so a plain comparison would see a collider with a NaN field as changed
// at every edit.
bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameParams(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameFloat(a[i], b[i])) return false;
    return true;
}

// Shapes are rebuilt only for real changes, not for the rounding noise of a moving body's pose.
bool CloseMatrix(const Mat2D& x, const Mat2D& y) {
    // The tolerance is absolute near zero and relative for large values: 1e-5 around 0, about 1e-3
    // around 100.
    auto close = [](float p, float q) { return std::fabs(p - q) <= 1e-5f * (1.f + std::max(std::fabs(p), std::fabs(q))); };
    return close(x.a, y.a) && close(x.b, y.b) && close(x.c, y.c) && close(x.d, y.d) && close(x.tx, y.tx) &&
           close(x.ty, y.ty);
}

// Exact on purpose, unlike CloseMatrix: it decides whether the static body must be moved, where
// small steps must not be lost.
bool SameMatrix(const Mat2D& x, const Mat2D& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool FiniteMatrix(const Mat2D& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

}  // namespace

// OnDestroy clears world_, so this cleans up only when OnDestroy has not done so.
Collider2D::~Collider2D() {
    if (world_) {
        DestroyFixtures();
        DestroyOwnBody();
        world_->Remove(this);
    }
}

void Collider2D::Awake() {
    world_ = PhysicsWorld::Of(*scene());
    world_->Add(this);
}

// Builds nothing here; clearing attached_ makes the next Sync look for the owner again.
void Collider2D::OnEnable() {
    live_ = true;
    attached_ = false;
    if (world_) {
        world_->MarkStale();
        world_->MarkCollidersStale();
    }
}

// The static body, if there is one, stays and is used again after re-enabling.
void Collider2D::OnDisable() {
    live_ = false;
    DestroyFixtures();  // contacts end now; the other side hears of it after the next step
    if (world_) {
        world_->MarkStale();
        world_->MarkCollidersStale();
    }
}

// world_ is cleared last because destroying the fixtures and the body still needs it.
void Collider2D::OnDestroy() {
    live_ = false;
    if (!world_) return;
    DestroyFixtures();
    DestroyOwnBody();
    world_->Remove(this);
    world_->MarkStale();
    world_ = nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return node() ? node()->GetComponentInParent<Rigidbody2D>() : nullptr; }

// Appends to `out`, and adds nothing when the shape is invalid.
void Collider2D::WorldPieces(std::vector<phys::ConvexPiece>& out) const {
    std::vector<phys::ConvexPiece> local;
    std::string error;
    if (!node() || !LocalPieces(local, error)) return;
    Mat2D m = node()->WorldMatrix();
    for (const auto& p : local) out.push_back(phys::TransformPiece(p, m));
}

Bounds2D Collider2D::bounds() const {
    std::vector<phys::ConvexPiece> pieces;
    WorldPieces(pieces);
    // Without pieces the result is a box of zero size at the node's position.
    if (pieces.empty()) return {node() ? node()->GetPosition().xy() : Vec2{}, {}};
    Vec2 lo, hi;
    phys::PieceBounds(pieces[0], lo, hi);
    for (size_t i = 1; i < pieces.size(); ++i) {
        Vec2 l, h;
        phys::PieceBounds(pieces[i], l, h);
        lo = {std::min(lo.x, l.x), std::min(lo.y, l.y)};
        hi = {std::max(hi.x, h.x), std::max(hi.y, h.y)};
    }
    return Bounds2D::FromMinMax(lo, hi);
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    if (!live_) return false;
    std::vector<phys::ConvexPiece> pieces;
    WorldPieces(pieces);
    for (const auto& p : pieces)
        if (phys::DistanceToPiece(worldPoint, p) <= 0) return true;
    return false;
}

bool Collider2D::excludedFromContacts() const { return sweeper_ != nullptr; }

// Records the nodes walked in chain_, from this node up to the owner or the root, for
// ChainUnchanged to compare later. `ready` is false when the rigidbody found has no body yet.
Rigidbody2D* Collider2D::ResolveOwner(bool& ready) {
    chain_.clear();
    for (const Node* n = node(); n; n = n->parent()) {
        chain_.push_back(n);
        if (Rigidbody2D* rb = n->GetComponent<Rigidbody2D>()) {
            ready = rb->body_ != nullptr;
            return rb;
        }
    }
    ready = true;
    return nullptr;
}

// With an owner the chain ends at the owner's node, so reparenting above it does not matter.
// Without one the walk must end at the root again: a new parent on top could bring a rigidbody.
bool Collider2D::ChainUnchanged() const {
    const Node* n = node();
    for (const Node* c : chain_) {
        if (n != c) return false;
        n = n->parent();
    }
    return owner_ ? true : n == nullptr;
}

// Holds only while the present attachment is still current: built, attached, and from the world's
// latest attach epoch.
bool Collider2D::RestsOnHeldBody() const {
    return live_ && world_ && attached_ && built_ && owner_ && owner_->isHeld() && epoch_ == world_->attachEpoch_;
}

void Collider2D::Sync() {
    if (!live_ || !world_) return;
    if (!attached_ || epoch_ != world_->attachEpoch_ || !ChainUnchanged()) {
        bool ready = true;
        Rigidbody2D* rb = ResolveOwner(ready);
        if (rb && !ready) return;  // its body is made when it wakes; attach then
        epoch_ = world_->attachEpoch_;
        b2Body* target = nullptr;
        if (rb) {
            // A rigidbody has turned up above a collider that stood on its own static body, so
            // that body goes.
            if (ownBody_) {
                ClearFixtures();
                DestroyOwnBody();
            }
            target = rb->body_;
        } else {
            if (!ownBody_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                ownBody_ = world_->box2d().CreateBody(&def);
                ownSeenValid_ = false;
            }
            target = ownBody_;
        }
        // Done before owner_ changes, so that the old owner is the one told that its mass is out
        // of date.
        if (fixtureBody_ != target || owner_ != rb) ClearFixtures();
        owner_ = rb;
        attached_ = true;
    }

    b2Body* body = owner_ ? owner_->body_ : ownBody_;
    // A switched-off body is out of the simulation and of every query: its shapes are brought up
    // to date when it is switched on again (a pooled coin shrinking on its way to the counter
    // would otherwise remake its shape every step).
    if (built_ && body && !body->IsEnabled()) return;
    Node* bodyNode = owner_ ? owner_->node() : node();
    // Neither node's world pose was worked out anew since the last sync: the shape's place on its
    // body is as it was, and only the shape's own fields can have changed.
    const uint64_t nodeVersion = node()->worldVersion(), bodyVersion = bodyNode->worldVersion();
    // Matching versions allow a return before a single matrix is computed, the usual case for a
    // resting collider.
    if (built_ && !edited_ && nodeVersion == seenNodeVersion_ && bodyVersion == seenBodyVersion_ && body == seenBody_ &&
        node()->layer == builtLayer_)
        return;
    Mat2D world = node()->WorldMatrix();
    Mat2D bodyWorld = bodyNode == node() ? world : bodyNode->WorldMatrix();
    // Leaves edited_ and the seen versions alone, so the next Sync tries again.
    if (!FiniteMatrix(world) || (bodyNode != node() && !FiniteMatrix(bodyWorld))) return;  // the body reports the bad pose
    Mat2D rigid = phys::RigidPart(bodyWorld);
    // The static body is moved only when the node's matrix really differs, or when the body is
    // new.
    if (!owner_ && (!ownSeenValid_ || !SameMatrix(bodyWorld, ownSeenMatrix_))) {
        phys::Pose bp = phys::PoseOf(bodyWorld);
        ownBody_->SetTransform({bp.p.x, bp.p.y}, bp.angle);
        ownSeenMatrix_ = bodyWorld;
        ownSeenValid_ = true;
    }
    // A layer change alters only filtering, so the fixtures are kept.
    if (built_ && node()->layer != builtLayer_) {
        builtLayer_ = node()->layer;
        world_->BumpShapeEpoch();
        Refilter();
    }
    // A Box2D body has only a position and an angle, so the remaining scale goes into rel and from
    // there into the vertices. With the body at (10,0) and this node at (12,0), both unrotated and
    // unscaled, rel is a shift by (2,0); moving both by 40 leaves it unchanged and needs no
    // rebuild.
    Mat2D rel = phys::RigidInverse(rigid) * world;
    bool same = built_ && CloseMatrix(rel, builtRel_);
    if (same && edited_) {
        // Set since the last look, perhaps to what it was.
        scratchParams_.clear();
        ShapeParams(scratchParams_);
        same = SameParams(scratchParams_, builtParams_) && isTrigger_ == builtTrigger_ && SameFloat(density_, builtDensity_) &&
               SameFloat(friction_, builtFriction_) && SameFloat(bounciness_, builtBounce_);
    }
    // Cleared only here, so an edit stays pending through the early returns above.
    edited_ = false;
    if (!same) Rebuild(body, rel);
    seenNodeVersion_ = nodeVersion;
    seenBodyVersion_ = bodyVersion;
    seenBody_ = body;
}

// Records the built values before making the pieces. An invalid shape therefore also counts as
// built, and its warning is not repeated at each Sync. ClearFixtures must come first: it resets
// built_ and needs the old fixtureBody_.
void Collider2D::Rebuild(b2Body* body, const Mat2D& rel) {
    ClearFixtures();
    if (world_) world_->BumpShapeEpoch();
    builtParams_.clear();
    ShapeParams(builtParams_);
    builtRel_ = rel;
    builtTrigger_ = isTrigger_;
    builtDensity_ = density_;
    builtFriction_ = friction_;
    builtBounce_ = bounciness_;
    builtLayer_ = node()->layer;
    built_ = true;
    fixtureBody_ = body;

    std::vector<phys::ConvexPiece> pieces;
    std::string error;
    if (!LocalPieces(pieces, error)) {
        Log::Warning("physics: collider on \"" + name() + "\": " + error + "; it has no shape");
        return;
    }
    int skipped = 0;
    auto addFixture = [&](const phys::ConvexPiece& p, float densityScale) {
        // These live on the stack outside the branches because fd.shape points at one of them
        // until CreateFixture, which clones the shape.
        b2FixtureDef fd;
        b2CircleShape circle;
        b2PolygonShape polygon;
        if (p.circle) {
            circle.m_p.Set(p.center.x, p.center.y);
            circle.m_radius = p.radius;
            fd.shape = &circle;
        } else {
            b2Vec2 v[phys::kMaxPieceVertices];
            for (int i = 0; i < p.count; ++i) v[i].Set(p.v[i].x, p.v[i].y);
            polygon.Set(v, p.count);
            fd.shape = &polygon;
        }
        fd.isSensor = isTrigger_;
        // Triggers have density too (as in Box2D): a ragdoll of trigger parts still swings about
        // the middle of its shapes, not about its node's origin.
        fd.density = (std::isfinite(density_) && density_ > 0) ? density_ * densityScale : 0.f;
        fd.friction = (std::isfinite(friction_) && friction_ > 0) ? friction_ : 0.f;
        fd.restitution = std::isfinite(bounciness_) ? std::clamp(bounciness_, 0.f, 1.f) : 0.f;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(body->CreateFixture(&fd));
    };
    phys::ConvexPiece hull;
    float exactArea = 0;
    // A shape of several pieces is simulated as one hull fixture where possible, while
    // exactPieces_ keeps the true outline in body space. If the hull or one exact piece is
    // unusable, the pieces become separate fixtures below.
    if (pieces.size() > 1 && SimulationHull(hull, exactArea)) {
        hull = phys::TransformPiece(hull, rel);
        bool usable = phys::PieceUsable(hull);
        for (const auto& local : pieces) {
            exactPieces_.push_back(phys::TransformPiece(local, rel));
            usable = usable && phys::PieceUsable(exactPieces_.back());
        }
        float hullArea = phys::PieceArea(hull);
        if (usable && hullArea > 0) {
            // The same mass as the exact shape: pushes and falls do not change with the stand-in.
            float det = std::fabs(rel.a * rel.d - rel.b * rel.c);
            // A default capsule at unit scale has an exact area of about 0.446 and a hull of about
            // 0.457, so its density is scaled by about 0.976. Doubling both axes multiplies det
            // and hullArea by 4 and leaves that ratio as it is.
            addFixture(hull, exactArea * det / hullArea);
            if (owner_) owner_->MarkMassDirty();
            return;
        }
        exactPieces_.clear();
    }
    for (const auto& local : pieces) {
        phys::ConvexPiece p = phys::TransformPiece(local, rel);
        // One degenerate piece is left out without losing the others.
        if (!phys::PieceUsable(p)) {
            ++skipped;
            continue;
        }
        addFixture(p, 1.f);
    }
    if (skipped > 0 && !warnedSmall_) {
        warnedSmall_ = true;
        Log::Warning("physics: collider on \"" + name() + "\" is too small or flat at its scale; " +
                     std::to_string(skipped) + " of its pieces are left out");
    }
    if (owner_) owner_->MarkMassDirty();
}

// fixtureBody_ must still be the body the fixtures were made on. built_ is reset even when there
// are no fixtures, as after an invalid shape.
void Collider2D::ClearFixtures() {
    built_ = false;
    exactPieces_.clear();
    if (fixtures_.empty()) return;
    // Contacts end here; Box2D reports them to the world, which tells the other side later.
    std::vector<b2Fixture*> list;
    // Emptied before the loop, so that contact callbacks raised by DestroyFixture do not find
    // pointers to destroyed fixtures here.
    list.swap(fixtures_);
    for (b2Fixture* f : list) fixtureBody_->DestroyFixture(f);
    if (world_) world_->BumpShapeEpoch();
    if (owner_) owner_->MarkMassDirty();
    if (world_) world_->MarkStale();
}

// Also drops the attachment, so a later Sync resolves the owner afresh.
void Collider2D::DestroyFixtures() {
    ClearFixtures();
    attached_ = false;
}

void Collider2D::DestroyOwnBody() {
    if (!ownBody_) return;
    // Destroying a Box2D body frees its fixtures, so they are removed first; otherwise fixtures_
    // would be left with dangling pointers.
    if (fixtureBody_ == ownBody_) {
        ClearFixtures();
        fixtureBody_ = nullptr;
    }
    world_->box2d().DestroyBody(ownBody_);
    ownBody_ = nullptr;
}

// Makes Box2D check the collision filter again for existing contacts, without remaking shapes.
void Collider2D::Refilter() {
    for (b2Fixture* f : fixtures_) f->Refilter();
}

}  // namespace qv
