/*
 * Keeps a tree in which each parent owns its children, and carries two things down it: activity
 * and the world transform. Activity is pushed at once, since RefreshActive walks the subtree and
 * runs the components' Awake, OnEnable and OnDisable. The transform is lazy: setters only mark the
 * subtree stale, and WorkOutWorld rebuilds a matrix from the parent's when it is next asked for.
 * Changes to watched nodes also move the counters that caches compare, so code that alters
 * structure or pose has to report it.
 */
#include "engine/core/node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene.hpp"

namespace qv {

Node::Node(Scene* scene, std::string nodeName) : name(std::move(nodeName)), scene_(scene) {
    if (scene_) {
        ++scene_->liveNodes_;
        scene_->peakLiveNodes_ = std::max(scene_->peakLiveNodes_, scene_->liveNodes_);
    }
}

Node::~Node() {
    if (watcher_) NoteStructureChange();
    // Cleared by hand to fix the order: children go while this node's components still exist.
    // Member destruction alone would take the components first.
    children_.clear();
    components_.clear();
    if (scene_) --scene_->liveNodes_;
}

Node* Node::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[static_cast<size_t>(i)].get();
}

int Node::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int cur = GetSiblingIndex();
    // The index is the final place, counted after removal: moving A to 2 in A B C D gives B C A D.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (cur == index) return;
    if (watcher_ || parent_->watcher_) NoteStructureChange();
    auto self = std::move(sib[static_cast<size_t>(cur)]);
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount() - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

Node* Node::CreateChild(std::string childName) { return scene_->CreateNode(std::move(childName), this); }

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (!newParent) newParent = scene_->root();
    // Moving under itself or a descendant would cut the subtree off as a cycle, so such a call
    // changes nothing.
    if (newParent == parent_ || newParent == this || newParent->IsChildOf(this)) return;
    Vec3 wp;
    float wr = 0;
    Vec3 ws;
    if (worldPositionStays) {
        // The world pose has to be read while the old parent is still linked; afterwards these
        // getters would answer for the new one.
        wp = GetPosition();
        wr = GetRotation();
        ws = GetLossyScale();
    }
    if (watcher_ || (parent_ && parent_->watcher_) || newParent->watcher_) NoteStructureChange();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else {
        self.reset(this);
    }
    parent_ = newParent;
    // The cached matrix was built from the old parent. Marking stops at a node already stale,
    // whose subtree is stale as well.
    MarkWorldStale();
    newParent->children_.push_back(std::move(self));
    if (worldPositionStays) {
        Vec3 ps = newParent->GetLossyScale();
        // Local scale is world over parent scale: 2 under a parent of 4 gives 0.5. An axis where
        // the parent is 0 takes the world value undivided.
        SetLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
        SetRotation(wr);
        SetPosition(wp);
    }
    // Last, so that component callbacks run with the new parent and pose in place.
    RefreshActive(newParent->activeInHierarchy_);
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    // Each step takes the first live child of that name and does not go back to try a namesake. An
    // empty path gives this node, and "a/" gives the same as "a".
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == part && !ch->destroyPending()) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::FindDeep(std::string_view childName) const {
    // A node marked for destruction is not returned itself, but its children are still searched.
    if (name == childName && !destroyPending()) return const_cast<Node*>(this);
    for (auto& ch : children_)
        if (Node* n = ch->FindDeep(childName)) return n;
    return nullptr;
}

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // If this node's effective state is unchanged, nothing below it can change either, so the walk
    // stops here.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    NoteChange();
    if (now) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Children see the change after their parent, as the tree is walked top-down.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void Node::ActivateComponents() {
    // Goes by index because Awake or OnEnable may attach components, and growing the vector would
    // invalidate iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i].get();
        if (b->destroyPending()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
        // Activity is tested again since Awake may have switched the node off. The flag is set
        // before the callback, so a nested activation does not enable it twice.
        if (b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
            b->enableCalled_ = true;
            scene_->Enlist(b);
            b->OnEnable();
        }
    }
}

void Node::DeactivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i].get();
        // Routines stop even for a disabled component, while OnDisable runs only to match an
        // earlier OnEnable. awoken_ stays set, so reactivation skips Awake.
        scene_->StopRoutinesOf(b);
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
}

void Node::AttachComponent(std::unique_ptr<Behaviour> c, unsigned phases) {
    Behaviour* b = c.get();
    b->node_ = this;
    b->phases_ = phases;
    components_.push_back(std::move(c));
    // Must precede Awake: a remembered lookup, even a null one, would hide the new component from
    // GetComponent.
    ForgetLookups();
    scene_->Register(b);
    // On an inactive node Awake and OnEnable wait for ActivateComponents.
    if (activeInHierarchy_) {
        b->awoken_ = true;
        b->Awake();
        if (b->enabled_ && activeInHierarchy_ && !b->enableCalled_ && !b->destroyPending()) {
            b->enableCalled_ = true;
            scene_->Enlist(b);
            b->OnEnable();
        }
    }
}

namespace {
// Shared by all nodes, so no two world matrices carry the same version; 0 means never worked out.
uint64_t g_worldVersion = 0;
}  // namespace

void Node::MarkWorldStale() {
    if (transform_.stale) return;
    transform_.stale = true;
    for (auto& ch : children_) ch->MarkWorldStale();
}

void Node::SetLocalPosition(Vec3 p) {
    if (p.x == localPosition_.x && p.y == localPosition_.y && p.z == localPosition_.z) return;
    localPosition_ = p;
    NoteMove();
    MarkWorldStale();
}

void Node::SetLocalRotation(float degrees) {
    if (degrees == localRotation_) return;
    localRotation_ = degrees;
    NoteMove();
    MarkWorldStale();
}

void Node::SetLocalScale(Vec3 s) {
    if (s.x == localScale_.x && s.y == localScale_.y && s.z == localScale_.z) return;
    localScale_ = s;
    NoteMove();
    MarkWorldStale();
}

Mat2D Node::LocalMatrix() const {
    TransformCache& t = transform_;
    // Sine and cosine are redone only when the angle changes, so a node that just moves or scales
    // skips the trigonometry. The initial cache already fits 0 degrees.
    if (localRotation_ != t.sinCosOf) {
        float r = localRotation_ * kDeg2Rad;
        t.sinCosOf = localRotation_;
        t.cos = std::cos(r);
        t.sin = std::sin(r);
    }
    return {t.cos * localScale_.x, t.sin * localScale_.x, -t.sin * localScale_.y, t.cos * localScale_.y,
            localPosition_.x, localPosition_.y};
}

const Mat2D& Node::WorkOutWorld() const {
    TransformCache& t = transform_;
    Mat2D local = LocalMatrix();
    if (parent_) {
        // World() brings the whole chain above up to date, including the parent's worldZ read
        // next, so this order matters.
        t.world = parent_->World() * local;
        t.worldZ = parent_->transform_.worldZ + localPosition_.z;
    } else {
        t.world = local;
        t.worldZ = localPosition_.z;
    }
    t.stale = false;
    t.version = ++g_worldVersion;
    return t.world;
}

void Node::SetPosition(Vec3 world) {
    if (!parent_) {
        SetLocalPosition(world);
        return;
    }
    // Takes the world point into the parent's space: under a parent at (10,0) with scale 2, world
    // (14,0) becomes local (2,0). Depth is only added up the tree, so z is a plain subtraction.
    Mat2D inv = parent_->World().Inverse();
    Vec2 p = inv.Apply(world.xy());
    SetLocalPosition({p.x, p.y, world.z - parent_->transform_.worldZ});
}

// The sum is not wrapped: 270 under 180 gives 450.
float Node::GetRotation() const {
    float r = localRotation_;
    for (const Node* n = parent_; n; n = n->parent_) r += n->localRotation_;
    return r;
}

void Node::SetRotation(float worldDegrees) {
    float pr = parent_ ? parent_->GetRotation() : 0.f;
    SetLocalRotation(worldDegrees - pr);
}

Vec3 Node::GetLossyScale() const {
    Vec3 s = localScale_;
    // Multiplies axis by axis and ignores rotation between levels, so uneven scales under rotated
    // nodes can differ from the world matrix.
    for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->localScale_.x, s.y * n->localScale_.y, s.z * n->localScale_.z};
    return s;
}

// Rotates only, so length is kept whatever the scale or position: at 90 degrees (1,0) becomes
// (0,1).
Vec2 Node::TransformDirection(Vec2 v) const {
    float r = GetRotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace qv
