#include "engine/core/node.hpp"

#include <algorithm>
#include <bit>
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
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (cur == index) return;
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
    if (newParent == parent_ || newParent == this || newParent->IsChildOf(this)) return;
    Vec3 wp;
    float wr = 0;
    Vec3 ws;
    if (worldPositionStays) {
        wp = GetPosition();
        wr = GetRotation();
        ws = GetLossyScale();
    }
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
    newParent->children_.push_back(std::move(self));
    if (worldPositionStays) {
        Vec3 ps = newParent->GetLossyScale();
        localScale = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
        SetRotation(wr);
        SetPosition(wp);
    }
    RefreshActive(newParent->activeInHierarchy_);
}

Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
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
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    if (now) {
        ActivateComponents();
    } else {
        DeactivateComponents();
    }
    // Children see the change after their parent, as the tree is walked top-down.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void Node::ActivateComponents() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Behaviour* b = components_[i].get();
        if (b->destroyPending()) continue;
        if (!b->awoken_) {
            b->awoken_ = true;
            b->Awake();
        }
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
    ForgetLookups();
    scene_->Register(b);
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
uint64_t g_worldVersion = 0;
uint64_t g_readScopes = 0;  // read scopes opened so far
uint64_t g_readScope = 0;   // the open one, 0 when none
int g_readDepth = 0;
}  // namespace

Node::TransformReadScope::TransformReadScope() {
    if (g_readDepth++ == 0) g_readScope = ++g_readScopes;
}

Node::TransformReadScope::~TransformReadScope() {
    if (--g_readDepth == 0) g_readScope = 0;
}

Mat2D Node::LocalMatrix() const {
    TransformCache& t = transform_;
    if (localRotation != t.sinCosOf) {
        float r = localRotation * kDeg2Rad;
        t.sinCosOf = localRotation;
        t.cos = std::cos(r);
        t.sin = std::sin(r);
    }
    return {t.cos * localScale.x, t.sin * localScale.x, -t.sin * localScale.y, t.cos * localScale.y, localPosition.x,
            localPosition.y};
}

const Mat2D& Node::World() const {
    TransformCache& t = transform_;
    if (g_readScope != 0 && t.readScope == g_readScope) return t.world;
    t.readScope = g_readScope;
    const Mat2D* parentWorld = parent_ ? &parent_->World() : nullptr;
    uint64_t parentVersion = parent_ ? parent_->transform_.version : 0;
    // Compared bit for bit, in one go: a changed sign of zero only costs a recomputation.
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    uint32_t changed = (bits(t.rotation) ^ bits(localRotation)) | (bits(t.position.x) ^ bits(localPosition.x)) |
                       (bits(t.position.y) ^ bits(localPosition.y)) | (bits(t.z) ^ bits(localPosition.z)) |
                       (bits(t.scale.x) ^ bits(localScale.x)) | (bits(t.scale.y) ^ bits(localScale.y));
    if (t.version != 0 && t.parentVersion == parentVersion && changed == 0) return t.world;
    Mat2D local = LocalMatrix();
    t.world = parentWorld ? *parentWorld * local : local;
    t.rotation = localRotation;
    t.z = localPosition.z;
    t.worldZ = parent_ ? parent_->transform_.worldZ + localPosition.z : localPosition.z;
    t.position = localPosition.xy();
    t.scale = localScale.xy();
    t.parentVersion = parentVersion;
    t.version = ++g_worldVersion;
    return t.world;
}

Vec3 Node::GetPosition() const {
    if (!parent_) return localPosition;
    const Mat2D& pw = parent_->World();  // also brings the parent's world z up to date
    Vec2 p = pw.Apply(localPosition.xy());
    return {p.x, p.y, parent_->transform_.worldZ + localPosition.z};
}

void Node::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    Mat2D inv = parent_->World().Inverse();
    Vec2 p = inv.Apply(world.xy());
    localPosition = {p.x, p.y, world.z - parent_->transform_.worldZ};
}

float Node::GetRotation() const {
    float r = localRotation;
    for (const Node* n = parent_; n; n = n->parent_) r += n->localRotation;
    return r;
}

void Node::SetRotation(float worldDegrees) {
    float pr = parent_ ? parent_->GetRotation() : 0.f;
    localRotation = worldDegrees - pr;
}

Vec3 Node::GetLossyScale() const {
    Vec3 s = localScale;
    for (const Node* n = parent_; n; n = n->parent_) s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

Vec2 Node::TransformDirection(Vec2 v) const {
    float r = GetRotation() * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace qv
