#include "engine/physics/physics_world.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <iterator>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/hinge_joint2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/physics/shape_geometry.hpp"
#include "engine/physics/swept_trigger.hpp"

namespace qv {
namespace {

constexpr size_t kMaxEventsPerDispatch = 100000;

Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

template <class T>
void InsertById(std::vector<T*>& v, T* x) {
    auto it = std::lower_bound(v.begin(), v.end(), x, [](const T* a, const T* b) { return a->id() < b->id(); });
    if (it != v.end() && *it == x) return;
    v.insert(it, x);
}

template <class T>
void EraseFrom(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// The fixture's shape in world space.
phys::ConvexPiece WorldPiece(const b2Fixture* f) {
    phys::ConvexPiece piece;
    const b2Transform& xf = f->GetBody()->GetTransform();
    if (f->GetType() == b2Shape::e_circle) {
        auto* s = static_cast<const b2CircleShape*>(f->GetShape());
        b2Vec2 c = b2Mul(xf, s->m_p);
        piece.circle = true;
        piece.center = {c.x, c.y};
        piece.radius = s->m_radius;
    } else if (f->GetType() == b2Shape::e_polygon) {
        auto* s = static_cast<const b2PolygonShape*>(f->GetShape());
        piece.count = s->m_count;
        for (int i = 0; i < s->m_count; ++i) {
            b2Vec2 v = b2Mul(xf, s->m_vertices[i]);
            piece.v[i] = {v.x, v.y};
        }
    }
    return piece;
}

// Calls f with each exact piece the fixture stands for in world space: the fixture's own shape,
// or its collider's exact pieces (in the body's frame) when one hull stands in for them.
template <class F>
void ForEachWorldPiece(const b2Fixture* fixture, const std::vector<phys::ConvexPiece>& exact, F&& f) {
    if (exact.empty()) {
        f(WorldPiece(fixture));
        return;
    }
    const b2Transform& xf = fixture->GetBody()->GetTransform();
    auto toWorld = [&xf](Vec2 p) {
        b2Vec2 w = b2Mul(xf, b2Vec2(p.x, p.y));
        return Vec2{w.x, w.y};
    };
    for (phys::ConvexPiece piece : exact) {
        if (piece.circle)
            piece.center = toWorld(piece.center);
        else
            for (int i = 0; i < piece.count; ++i) piece.v[i] = toWorld(piece.v[i]);
        f(piece);
    }
}

bool PieceWithin(const b2Fixture* fixture, const std::vector<phys::ConvexPiece>& exact, Vec2 point, float radius) {
    bool within = false;
    ForEachWorldPiece(fixture, exact, [&](const phys::ConvexPiece& p) { within = within || phys::DistanceToPiece(point, p) <= radius; });
    return within;
}

struct FixtureCollector : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        out->push_back(f);
        return true;
    }
};

}  // namespace

// Box2D's hooks: they only record; behaviours are called later, outside the step.
struct PhysicsWorld::Callbacks : b2ContactListener, b2ContactFilter, b2DestructionListener {
    PhysicsWorld* world = nullptr;

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (a && b && a != b) world->ContactBegan(a, b);
    }
    void EndContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (a && b && a != b) world->ContactEnded(a, b);
    }
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider2D* a = ColliderOf(fa);
        const Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        if (a->excludedFromContacts() || b->excludedFromContacts()) return false;
        return Physics2D::LayersCollide(a->builtLayer_, b->builtLayer_);
    }
    // A body went away with joints or shapes still on it.
    void SayGoodbye(b2Joint* joint) override {
        auto* hinge = reinterpret_cast<HingeJoint2D*>(joint->GetUserData().pointer);
        if (hinge && static_cast<b2Joint*>(hinge->joint_) == joint) {
            hinge->joint_ = nullptr;
            world->MarkJointsStale();
        }
    }
    void SayGoodbye(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        if (!c) return;
        auto& list = c->fixtures_;
        list.erase(std::remove(list.begin(), list.end(), fixture), list.end());
        if (list.empty()) c->fixtureBody_ = nullptr;
    }
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Vec2{0, kDefaultGravity}) {}

PhysicsWorld::PhysicsWorld(Vec2 gravity) {
    ++worldsMade_;
    UseSilentTimer();
    world_ = std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y));
    callbacks_ = std::make_unique<Callbacks>();
    callbacks_->world = this;
    world_->SetContactListener(callbacks_.get());
    world_->SetContactFilter(callbacks_.get());
    world_->SetDestructionListener(callbacks_.get());
    world_->SetAllowSleeping(true);
    // Discrete collision, as rigid bodies have by default: the fast movers (arrows) sweep for what
    // they enter themselves, and the rest (ragdolls, coins) fall far less than the ground is deep
    // in a step. Box2D's time-of-impact pass cost more than all the game's contacts together.
    world_->SetContinuousPhysics(false);
    b2BodyDef def;
    def.type = b2_staticBody;
    anchor_ = world_->CreateBody(&def);
    layerVersion_ = Physics2D::layerMatrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave in OnDestroy, before the scene drops its systems; any still here
    // must not reach into a deleted world.
    for (Rigidbody2D* b : bodies_) {
        b->world_ = nullptr;
        b->body_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->fixtureBody_ = nullptr;
        c->ownBody_ = nullptr;
    }
    for (HingeJoint2D* j : joints_) {
        j->world_ = nullptr;
        j->joint_ = nullptr;
    }
    for (SweptTrigger* s : sweepers_) s->world_ = nullptr;
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
    world_.reset();
}

PhysicsWorld* PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return w;
    Log::Info("physics: world added to the scene on first use (add it when assembling the scene)");
    return scene.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Active() {
    Scene* s = Scene::Active();
    return s ? s->GetSystem<PhysicsWorld>() : nullptr;
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = world_->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!phys::Finite(g)) {
        Log::Warning("physics: gravity must be finite; kept as it was");
        return;
    }
    world_->SetGravity({g.x, g.y});
    for (Rigidbody2D* b : bodies_)
        if (b->body_) b->body_->SetAwake(true);
}

int PhysicsWorld::bodyCount() const { return world_->GetBodyCount(); }
int PhysicsWorld::jointCount() const { return world_->GetJointCount(); }

// ---- registries ----

void PhysicsWorld::Add(Rigidbody2D* b) {
    InsertById(bodies_, b);
    MarkWritersStale();
}
void PhysicsWorld::Add(Collider2D* c) {
    InsertById(colliders_, c);
    MarkCollidersStale();
}
void PhysicsWorld::Add(HingeJoint2D* j) {
    InsertById(joints_, j);
    MarkJointsStale();
}
void PhysicsWorld::Add(SweptTrigger* s) {
    InsertById(sweepers_, s);
    lastSweeperId_ = std::max(lastSweeperId_, s->id());
}
void PhysicsWorld::SweeperSwitched(SweptTrigger* s, bool on) {
    if (on)
        InsertById(activeSweepers_, s);
    else
        EraseFrom(activeSweepers_, s);
}
void PhysicsWorld::MarkMoveAsked(Rigidbody2D* b) {
    if (b->moveListed_) return;
    b->moveListed_ = true;
    moveAskers_.push_back(b);
}
void PhysicsWorld::Remove(Rigidbody2D* b) {
    EraseFrom(bodies_, b);
    EraseFrom(writeList_, b);
    EraseFrom(followers_, b);
    EraseFrom(placed_, b);
    EraseFrom(moveAskers_, b);
    MarkWritersStale();
}
void PhysicsWorld::Remove(Collider2D* c) {
    EraseFrom(colliders_, c);
    EraseFrom(liveColliders_, c);
    MarkCollidersStale();
}
void PhysicsWorld::Remove(HingeJoint2D* j) { EraseFrom(joints_, j); }
void PhysicsWorld::Remove(SweptTrigger* s) {
    EraseFrom(sweepers_, s);
    EraseFrom(activeSweepers_, s);
}

void PhysicsWorld::DetachCollidersFrom(b2Body* body) {
    for (Collider2D* c : colliders_) {
        if (c->fixtureBody_ == body || (c->owner_ && c->owner_->body_ == body)) {
            c->DestroyFixtures();
            c->owner_ = nullptr;
            c->attached_ = false;
        }
    }
    stale_ = true;
}

void PhysicsWorld::OnNodeDestroyed(Node& node) {
    // Components leave in their OnDestroy; this only catches one that somehow did not, so that no
    // Box2D object outlives its node.
    for (size_t i = bodies_.size(); i-- > 0;)
        if (bodies_[i]->node() == &node) {
            Log::Error("physics: a body outlived its node \"" + node.name + "\"; removed");
            bodies_[i]->OnDestroy();
        }
    for (size_t i = colliders_.size(); i-- > 0;)
        if (colliders_[i]->node() == &node) {
            Log::Error("physics: a collider outlived its node \"" + node.name + "\"; removed");
            colliders_[i]->OnDestroy();
        }
    for (size_t i = joints_.size(); i-- > 0;)
        if (joints_[i]->node() == &node) joints_[i]->OnDestroy();
    for (size_t i = sweepers_.size(); i-- > 0;)
        if (sweepers_[i]->node() == &node) sweepers_[i]->OnDestroy();
}

// ---- stepping ----

// A query sees the world as the nodes are now: held bodies left waiting are placed first (cheap
// next to the query itself; the game queries a few times per frame at most).
void PhysicsWorld::QuerySync() {
    if (Physics2D::autoSyncTransforms) Sync(false);
}

void PhysicsWorld::SyncTransforms() { Sync(false); }

void PhysicsWorld::UpdateRoles() {
    if (rolesStale_) {
        rolesStale_ = false;
        followers_.clear();
        placed_.clear();
        for (Rigidbody2D* b : bodies_) {
            if (!b->body_ || !b->body_->IsEnabled()) continue;
            (b->isHeld() || b->body_->GetType() == b2_kinematicBody ? followers_ : placed_).push_back(b);
        }
    }
    if (collidersStale_) {
        collidersStale_ = false;
        liveColliders_.clear();
        for (Collider2D* c : colliders_)
            if (c->live_) liveColliders_.push_back(c);
    }
}

void PhysicsWorld::Sync(bool forStep, bool placeHeld) {
    if (unsigned v = Physics2D::layerMatrixVersion(); v != layerVersion_) {
        layerVersion_ = v;
        for (Collider2D* c : colliders_) c->Refilter();
    }
    UpdateRoles();
    // Held and kinematic bodies travel to their nodes in the step (PrepareStep); only a query
    // between steps places them at once.
    for (Rigidbody2D* b : forStep ? placed_ : bodies_) b->SyncFromNode(forStep);
    for (Collider2D* c : liveColliders_)
        if (placeHeld || !c->owner_ || c->owner_->placeNow_ || !c->RestsOnHeldBody()) c->Sync();
    if (massAsked_) {
        massAsked_ = false;
        for (Rigidbody2D* b : bodies_)
            if (b->massDirty_) b->ApplyMass();
    }
    if (JointsNeedSync()) {
        // Cleared first: a joint's sync may itself mark the joints stale.
        jointsStale_ = false;
        for (HingeJoint2D* j : joints_) j->Sync();
        jointsSeenAt_ = {bodyEpoch_, attachEpoch_};
    }
    stale_ = false;
}

void PhysicsWorld::FixedStep(Scene& scene, float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Another world can only have taken this one's place in the scene if one was made since the
    // last look.
    if (!warnedShadowed_ && worldsSeen_ != worldsMade_) {
        worldsSeen_ = worldsMade_;
        if (scene.GetSystem<PhysicsWorld>() != this) {
            warnedShadowed_ = true;
            Log::Error("physics: a second world was added to this scene; queries and new bodies use the newer one");
        }
    }
    PlanHeldPlacement();
    Sync(true, false);
    // Free dynamic and static bodies have nothing to prepare unless asked to move: the followers
    // and the bodies asked to, in id order (the order Box2D is told of moves).
    if (moveAskers_.empty()) {
        for (Rigidbody2D* b : followers_) b->PrepareStep(dt);
    } else {
        auto byId = [](const Rigidbody2D* x, const Rigidbody2D* y) { return x->id() < y->id(); };
        std::sort(moveAskers_.begin(), moveAskers_.end(), byId);
        prepareList_.clear();
        std::set_union(followers_.begin(), followers_.end(), moveAskers_.begin(), moveAskers_.end(), std::back_inserter(prepareList_), byId);
        for (Rigidbody2D* b : moveAskers_) b->moveListed_ = false;
        moveAskers_.clear();
        for (Rigidbody2D* b : prepareList_) b->PrepareStep(dt);
    }
    world_->Step(dt, velocityIterations, positionIterations);
    WriteBack();
    stale_ = false;
    DispatchEvents();
    SweepMovers();
    DispatchEvents();
    stale_ = true;  // game code runs next
}

void PhysicsWorld::SweepMovers() {
    // Movers in creation order; callbacks may make, destroy and switch movers. Those made before the
    // pass and switched on at their turn sweep. The list of switched-on movers is in id order and
    // ids only grow, so the ones made during the pass come after `last`, and the next to sweep is
    // the first at or after `next` (looked up again only when a callback changed the list in front
    // of it).
    std::vector<SweptTrigger*>& on = activeSweepers_;
    const uint64_t last = lastSweeperId_;
    uint64_t next = 0;
    size_t i = 0;
    for (;;) {
        if (i >= on.size() || on[i]->id() < next || (i > 0 && on[i - 1]->id() >= next))
            i = static_cast<size_t>(
                std::lower_bound(on.begin(), on.end(), next, [](const SweptTrigger* s, uint64_t id) { return s->id() < id; }) -
                on.begin());
        if (i >= on.size()) return;
        SweptTrigger* s = on[i];
        if (s->id() > last) return;
        next = s->id() + 1;
        ++i;
        s->Sweep();
    }
}

// Layers are 0..31: a mask of those a body's shapes were last built on.
uint32_t PhysicsWorld::LayersOf(const b2Body* body) {
    uint32_t mask = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (const Collider2D* c = ColliderOf(f); c && c->builtLayer_ >= 0 && c->builtLayer_ < 32)
            mask |= 1u << c->builtLayer_;
    return mask;
}

namespace {
// The layers that shapes on any of these layers collide with.
uint32_t CollidingLayers(uint32_t layers) {
    uint32_t out = 0;
    for (; layers != 0; layers &= layers - 1) out |= Physics2D::CollisionMask(std::countr_zero(layers));
    return out;
}

// How far a body's shapes reach from its origin (whatever way it turns): the farthest corner of
// the boxes the broad phase keeps around them.
float ReachOf(const b2Body* body) {
    const b2Vec2 o = body->GetPosition();
    float reach = 0.f;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            const b2AABB& box = f->GetAABB(i);
            float dx = std::max(std::fabs(box.lowerBound.x - o.x), std::fabs(box.upperBound.x - o.x));
            float dy = std::max(std::fabs(box.lowerBound.y - o.y), std::fabs(box.upperBound.y - o.y));
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
        }
    return reach;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    float t = len2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return Vec2::Distance(p, a + ab * t);
}

// Slack on every reach test (rounding, the broad phase's margins).
constexpr float kMeetSlack = 0.5f;
}  // namespace

uint32_t PhysicsWorld::LayersOf(Rigidbody2D& b) {
    if (b.layersEpoch_ != shapeEpoch_) {
        b.layers_ = LayersOf(b.body_);
        b.layersEpoch_ = shapeEpoch_;
    }
    return b.layers_;
}

void PhysicsWorld::PlanHeldPlacement() {
    // Only the bodies that can take part: free dynamic ones may meet held ones, held ones are planned.
    UpdateRoles();
    // Bodies or shapes came or went: their shapes are made in this step's sync, so all are placed.
    bool all = attachEpoch_ != heldCheckEpoch_;
    heldCheckEpoch_ = attachEpoch_;
    std::vector<Meeter>& meeters = meeters_;
    meeters.clear();
    if (!all) {
        // A mover sweeps this step from where it was to where it is now; a free body travels at
        // most b2_maxTranslation.
        for (SweptTrigger* m : activeSweepers_)
            if (m->isActiveAndEnabled()) {
                Vec2 to = m->sweepPoint();
                meeters.push_back({m->resetPending_ ? to : m->prev_, to, m->radius, 0, m->layerMask, true});
            }
        for (Rigidbody2D* b : placed_) {
            const b2Body* body = b->body_;
            if (!body || !body->IsEnabled() || !body->IsAwake() || body->GetType() != b2_dynamicBody) continue;
            if (uint32_t layers = LayersOf(*b)) {
                Vec2 at{body->GetPosition().x, body->GetPosition().y};
                meeters.push_back({at, at, ReachOf(body) + b2_maxTranslation, layers, 0, false});
            }
        }
    }
    Vec2 meetLo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vec2 meetHi = -meetLo;
    for (const Meeter& m : meeters) {
        meetLo = {std::min(meetLo.x, std::min(m.from.x, m.to.x) - m.reach), std::min(meetLo.y, std::min(m.from.y, m.to.y) - m.reach)};
        meetHi = {std::max(meetHi.x, std::max(m.from.x, m.to.x) + m.reach), std::max(meetHi.y, std::max(m.from.y, m.to.y) + m.reach)};
    }
    for (Rigidbody2D* b : followers_) {
        if (!b->isHeld() || !b->body_ || !b->body_->IsEnabled()) continue;
        bool place = all;
        if (!place && !meeters.empty()) {
            Rigidbody2D::ShapeExtent& e = b->extent_;
            const b2Body* body = b->body_;
            const Vec2 bodyAt{body->GetPosition().x, body->GetPosition().y};
            if (e.shapeEpoch != shapeEpoch_ || !(e.at == bodyAt) || e.angle != body->GetAngle())
                e = {shapeEpoch_, bodyAt, body->GetAngle(), LayersOf(*b), ReachOf(body)};
            uint32_t mine = e.layers;
            uint32_t meets = CollidingLayers(mine);
            const Mat2D& m = b->node()->WorldMatrix();  // where its node is now (the angle is not needed)
            Vec2 at{m.tx, m.ty};
            float reach = e.reach + kMeetSlack;
            // Nothing near at all: one box around every meeter's reach tells most bodies at once.
            if (at.x < meetLo.x - reach || at.x > meetHi.x + reach || at.y < meetLo.y - reach || at.y > meetHi.y + reach) {
                b->placeNow_ = false;
                continue;
            }
            for (const Meeter& m : meeters) {
                bool layersMeet = m.mover ? (m.mask == Physics2D::AllLayers || (mine & static_cast<uint32_t>(m.mask))) : (meets & m.layers) != 0;
                if (layersMeet && DistanceToSegment(at, m.from, m.to) <= reach + m.reach) {
                    place = true;
                    break;
                }
            }
        }
        b->placeNow_ = place;
    }
}

void PhysicsWorld::WriteBack() {
    // Only free (dynamic and kinematic) bodies write their nodes; the list of them changes when a
    // body comes, goes, is switched, re-typed, held or set free, not every step.
    if (writersStale_) {
        writers_.clear();
        for (Rigidbody2D* b : bodies_)
            if (b->MayWriteNode()) writers_.push_back(b);
        writersStale_ = false;
        sortedFrom_.clear();  // a new body may sit where a gone one was
    }
    writeList_.clear();
    for (Rigidbody2D* b : writers_)
        if (b->AfterStep()) writeList_.push_back(b);
    if (writeList_.size() > 1) {
        // Parents first: writing a parent moves its children, which then write themselves. The
        // order is sorted again only when the bodies or their depths in the tree changed.
        writeDepths_.clear();
        for (Rigidbody2D* b : writeList_) {
            int depth = 0;
            for (const Node* n = b->node()->parent(); n; n = n->parent()) ++depth;
            writeDepths_.emplace_back(depth, b);
        }
        if (writeDepths_ != sortedFrom_) {
            sortedFrom_ = writeDepths_;
            writeOrder_ = writeDepths_;
            std::sort(writeOrder_.begin(), writeOrder_.end(), [](const auto& x, const auto& y) {
                return x.first != y.first ? x.first < y.first : x.second->id() < y.second->id();
            });
        }
        for (size_t i = 0; i < writeOrder_.size(); ++i) writeList_[i] = writeOrder_[i].second;
    }
    for (size_t i = 0; i < writeList_.size(); ++i) writeList_[i]->WriteNode();
    writeList_.clear();
}

// ---- trigger events ----

void PhysicsWorld::ContactBegan(Collider2D* a, Collider2D* b) {
    if (b->id() < a->id()) std::swap(a, b);
    auto key = std::make_pair(a->id(), b->id());
    if (++touching_[key] != 1) return;  // another piece of the same pair already touches
    // Left and touched again before anyone heard of it (a shape rebuilt, a body re-typed): nothing
    // happened as far as behaviours are concerned.
    for (size_t i = events_.size(); i-- > cursor_;) {
        if (events_[i].key != key) continue;
        if (!events_[i].enter) {
            events_.erase(events_.begin() + static_cast<long>(i));
            return;
        }
        break;
    }
    events_.push_back({true, Ref<Collider2D>(a), Ref<Collider2D>(b), key});
}

void PhysicsWorld::ContactEnded(Collider2D* a, Collider2D* b) {
    if (b->id() < a->id()) std::swap(a, b);
    auto key = std::make_pair(a->id(), b->id());
    auto it = touching_.find(key);
    if (it == touching_.end()) return;
    if (--it->second > 0) return;
    touching_.erase(it);
    events_.push_back({false, Ref<Collider2D>(a), Ref<Collider2D>(b), key});
}

void PhysicsWorld::DispatchEvents() {
    // Callbacks may raise more events (switching colliders off); they are handled in this pass.
    for (size_t i = 0; i < events_.size(); ++i) {
        if (i >= kMaxEventsPerDispatch) {
            Log::Error("physics: trigger events keep raising each other; the rest of this step's are dropped");
            break;
        }
        Event e = events_[i];
        cursor_ = i + 1;
        Dispatch(e.enter, e.a, e.b);
    }
    events_.clear();
    cursor_ = 0;
}

void PhysicsWorld::Dispatch(bool enter, const Ref<Collider2D>& a, const Ref<Collider2D>& b) {
    if (!a || !b) return;
    CallNode(*a->node(), b, enter);
    if (!a || !b) return;
    CallNode(*b->node(), a, enter);
}

void PhysicsWorld::CallNode(Node& node, const Ref<Collider2D>& other, bool enter) {
    std::vector<Ref<Behaviour>> targets;
    targets.reserve(node.components().size());
    for (const auto& c : node.components()) targets.emplace_back(c.get());
    for (const auto& t : targets) {
        Behaviour* b = t.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        Collider2D* o = other.get();
        if (!o) return;
        stale_ = true;
        if (enter)
            b->OnTriggerEnter(*o);
        else
            b->OnTriggerExit(*o);
    }
}

// ---- queries ----

bool PhysicsWorld::Accept(const b2Fixture* f, const QueryFilter& filter) {
    const Collider2D* c = ColliderOf(f);
    if (!c || !c->isActiveAndEnabled()) return false;
    if (!filter.hitTriggers && f->IsSensor()) return false;
    if (!Physics2D::LayerInMask(c->layer(), filter.layerMask)) return false;
    if (filter.excludeSubtree && c->node()->IsChildOf(filter.excludeSubtree)) return false;
    if (filter.excludeBody && c->owner_ == filter.excludeBody) return false;
    return true;
}


namespace {
bool ValidQuery(Vec2 a, Vec2 b, float& radius, const char* what) {
    if (!phys::Finite(a) || !phys::Finite(b) || !std::isfinite(radius)) {
        Log::Warning(std::string("physics: ") + what + " with a non-finite point or radius finds nothing");
        return false;
    }
    if (radius < 0) {
        Log::Warning(std::string("physics: ") + what + " with a negative radius; 0 used");
        radius = 0;
    }
    return true;
}

void Candidates(b2World& world, Vec2 lo, Vec2 hi, std::vector<b2Fixture*>& out) {
    FixtureCollector cb;
    cb.out = &out;
    b2AABB box;
    const float pad = 1e-4f;
    box.lowerBound = {lo.x - pad, lo.y - pad};
    box.upperBound = {hi.x + pad, hi.y + pad};
    world.QueryAABB(&cb, box);
}
}  // namespace

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 point, float radius, const QueryFilter& filter) {
    QuerySync();
    return OverlapImpl(point, radius, filter);
}

std::vector<Collider2D*> PhysicsWorld::OverlapImpl(Vec2 point, float radius, const QueryFilter& filter) {
    std::vector<Collider2D*> out;
    if (!ValidQuery(point, point, radius, "OverlapCircle")) return out;
    std::vector<b2Fixture*> fixtures;
    Candidates(*world_, point - Vec2{radius, radius}, point + Vec2{radius, radius}, fixtures);
    for (b2Fixture* f : fixtures) {
        if (!Accept(f, filter)) continue;
        Collider2D* c = ColliderOf(f);
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (PieceWithin(f, c->exactPieces_, point, radius)) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Collider2D* x, const Collider2D* y) { return x->id() < y->id(); });
    return out;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 point, float radius, const QueryFilter& filter) {
    auto all = OverlapCircleAll(point, radius, filter);
    return all.empty() ? nullptr : all.front();
}

bool PhysicsWorld::Overlaps(const Collider2D& c, Vec2 point, float radius) {
    for (const b2Fixture* f : c.fixtures_)
        if (PieceWithin(f, c.exactPieces_, point, radius)) return true;
    return false;
}

std::vector<RaycastHit2D> PhysicsWorld::CircleCastAll(Vec2 start, Vec2 end, float radius, const QueryFilter& filter) {
    QuerySync();
    return CastImpl(start, end, radius, filter);
}

std::vector<RaycastHit2D> PhysicsWorld::CastImpl(Vec2 start, Vec2 end, float radius, const QueryFilter& filter) {
    std::vector<RaycastHit2D> out;
    if (!ValidQuery(start, end, radius, "cast")) return out;
    Vec2 lo{std::min(start.x, end.x) - radius, std::min(start.y, end.y) - radius};
    Vec2 hi{std::max(start.x, end.x) + radius, std::max(start.y, end.y) + radius};
    std::vector<b2Fixture*> fixtures;
    Candidates(*world_, lo, hi, fixtures);
    Vec2 d = end - start;
    float length = d.Length();
    for (b2Fixture* f : fixtures) {
        if (!Accept(f, filter)) continue;
        Collider2D* c = ColliderOf(f);
        phys::CastResult r;
        bool met = false;
        ForEachWorldPiece(f, c->exactPieces_, [&](const phys::ConvexPiece& p) {
            phys::CastResult pr;
            if (phys::CastCircle(start, d, radius, p, pr) && (!met || pr.t < r.t)) {
                r = pr;
                met = true;
            }
        });
        if (!met) continue;
        auto it = std::find_if(out.begin(), out.end(), [c](const RaycastHit2D& h) { return h.collider == c; });
        if (it != out.end() && it->fraction <= r.t) continue;  // another piece of it is met first
        RaycastHit2D hit;
        hit.collider = c;
        hit.fraction = r.t;
        hit.distance = r.t * length;
        hit.centroid = start + d * r.t;
        hit.point = r.point;
        hit.normal = r.normal;
        if (it != out.end())
            *it = hit;
        else
            out.push_back(hit);
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->id() < y.collider->id();
    });
    return out;
}

RaycastHit2D PhysicsWorld::CircleCast(Vec2 start, Vec2 end, float radius, const QueryFilter& filter) {
    auto all = CircleCastAll(start, end, radius, filter);
    return all.empty() ? RaycastHit2D{} : all.front();
}

}  // namespace qv
