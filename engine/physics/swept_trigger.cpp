#include "engine/physics/swept_trigger.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace qv {
namespace {
bool GoingAway(const Node* n) {
    for (; n; n = n->parent())
        if (n->destroyPending()) return true;
    return false;
}
}  // namespace

void SweptTrigger::Awake() {
    world_ = PhysicsWorld::Of(*scene());
    world_->Add(this);
}

void SweptTrigger::OnEnable() {
    // Wherever the mover is put before the next fixed step is a placement, not a path.
    resetPending_ = true;
    if (Collider2D* c = node()->GetComponent<Collider2D>()) SetOwnedCollider(c);
    if (world_) world_->SweeperSwitched(this, true);
}

void SweptTrigger::OnDisable() {
    LeaveAll();
    SetOwnedCollider(nullptr);
    if (world_) world_->SweeperSwitched(this, false);
}

void SweptTrigger::OnDestroy() {
    LeaveAll();
    SetOwnedCollider(nullptr);
    if (world_) world_->Remove(this);
    world_ = nullptr;
}

void SweptTrigger::FixedUpdate() {
    // Runs before every other behaviour's FixedUpdate: this step's path starts here.
    if (resetPending_) {
        prev_ = sweepPoint();
        resetPending_ = false;
    }
}

Vec2 SweptTrigger::sweepPoint() const { return node() ? node()->TransformPoint(offset) : offset; }

void SweptTrigger::ResetSweep() {
    LeaveAll();
    prev_ = sweepPoint();
    resetPending_ = false;
}

Collider2D* SweptTrigger::collider() const {
    Collider2D* c = own_.get();
    return c && c->node() == node() ? c : nullptr;
}

std::vector<Collider2D*> SweptTrigger::insideColliders() const {
    std::vector<Collider2D*> out;
    for (const auto& r : inside_)
        if (Collider2D* c = r.get()) out.push_back(c);
    return out;
}

bool SweptTrigger::IsInside(const Collider2D* c) const {
    return std::any_of(inside_.begin(), inside_.end(), [c](const Ref<Collider2D>& r) { return r.get() == c; });
}

bool SweptTrigger::CanReport() const { return world_ && isActiveAndEnabled() && !GoingAway(node()); }

void SweptTrigger::SetOwnedCollider(Collider2D* c) {
    Collider2D* old = own_.get();
    if (old == c) return;
    if (old && old->sweeper_ == this) {
        old->sweeper_ = nullptr;
        old->Refilter();
    }
    own_ = c;
    if (c) {
        c->sweeper_ = this;
        c->Refilter();
    }
}

Collider2D* SweptTrigger::EnsureCollider() {
    if (Collider2D* c = collider()) return c;
    Collider2D* c = node()->GetComponent<Collider2D>();
    if (!c) {
        auto* circle = node()->AddComponent<CircleCollider2D>();
        circle->SetRadius(std::max(radius, 0.01f));
        circle->SetIsTrigger(true);
        c = circle;
    }
    SetOwnedCollider(c);
    return c;
}

void SweptTrigger::LeaveAll() {
    // The other sides hear of it with the world's next dispatch.
    Collider2D* mine = own_.get();
    if (world_ && mine) {
        for (const auto& r : inside_) {
            Collider2D* other = r.get();
            if (!other) continue;
            auto key = other->id() < mine->id() ? std::make_pair(other->id(), mine->id())
                                                : std::make_pair(mine->id(), other->id());
            world_->events_.push_back({false, r, own_, key});
        }
    }
    inside_.clear();
}

void SweptTrigger::Sweep() {
    if (!CanReport()) return;
    Ref<SweptTrigger> self(this);
    PhysicsWorld* world = world_;
    Ref<Collider2D> mine(EnsureCollider());
    Vec2 cur = sweepPoint();
    if (!phys::Finite(cur)) return;
    if (resetPending_) {
        prev_ = cur;
        resetPending_ = false;
    }
    Vec2 from = prev_;
    prev_ = cur;
    // The world was brought up to date before the physics step. Within the sweep pass later movers
    // see it as the step left it, plus whatever earlier callbacks switched off (that takes effect at
    // once); shapes made or moved by those callbacks count from the next step.
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = hitTriggers;
    filter.excludeSubtree = node();
    filter.excludeBody = mine && mine->attached_ ? mine->owner_ : node()->GetComponentInParent<Rigidbody2D>();
    std::vector<RaycastHit2D> hits = world->CastImpl(from, cur, radius, filter);
    std::vector<Ref<Collider2D>> path;
    path.reserve(hits.size());
    for (const auto& h : hits) path.emplace_back(h.collider);

    for (const auto& other : path) {
        if (!self || !CanReport()) return;  // stuck, recycled or switched off by a callback
        Collider2D* c = other.get();
        if (!c || !c->isActiveAndEnabled() || IsInside(c)) continue;
        inside_.push_back(other);
        world->CallNode(*node(), other, true);
        if (other && mine) world->CallNode(*other->node(), mine, true);
    }
    if (!self || !CanReport()) return;

    // Whatever it no longer overlaps at the end of the step it has left.
    std::vector<Ref<Collider2D>> left;
    for (size_t i = 0; i < inside_.size();) {
        Collider2D* c = inside_[i].get();
        if (c && c->isActiveAndEnabled() && world->Overlaps(*c, cur, radius)) {
            ++i;
            continue;
        }
        if (c) left.push_back(inside_[i]);
        inside_.erase(inside_.begin() + static_cast<long>(i));
    }
    for (const auto& other : left) {
        if (!self || !CanReport()) return;
        if (!other) continue;
        world->CallNode(*node(), other, false);
        if (other && mine) world->CallNode(*other->node(), mine, false);
    }
}

}  // namespace qv
