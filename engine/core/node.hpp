#pragma once
// The transform tree: named, tagged nodes with an active flag, a local transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {

class Scene;

class Node : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    ~Node() override;

    Scene* scene() const { return scene_; }
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* GetChild(int i) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // New child node, active, at the local origin.
    Node* CreateChild(std::string childName);
    // Moves this node under another (null = scene root). With worldPositionStays the world
    // transform is kept; otherwise the local values are kept.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;
    // "a/b/c" below this node; null when missing.
    Node* Find(std::string_view path) const;
    // Depth-first search of the subtree (this node included) by name.
    Node* FindDeep(std::string_view childName) const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Local transform: position (z orders sprites within a layer), rotation in degrees about z, scale.
    // Set through the setters, which tell the subtree that its world transform is stale.
    const Vec3& localPosition() const { return localPosition_; }
    float localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalPositionX(float x) { SetLocalPosition({x, localPosition_.y, localPosition_.z}); }
    void SetLocalPositionY(float y) { SetLocalPosition({localPosition_.x, y, localPosition_.z}); }
    void SetLocalPositionZ(float z) { SetLocalPosition({localPosition_.x, localPosition_.y, z}); }
    void SetLocalRotation(float degrees);
    void SetLocalScale(Vec3 s);
    void SetLocalScaleX(float x) { SetLocalScale({x, localScale_.y, localScale_.z}); }
    void SetLocalScaleY(float y) { SetLocalScale({localScale_.x, y, localScale_.z}); }
    // Changes each time this node's world transform is worked out anew; a cache of anything made
    // from the world pose can compare it instead of the pose.
    uint64_t worldVersion() const {
        World();
        return transform_.version;
    }

    // World transform.
    Mat2D LocalMatrix() const;
    const Mat2D& WorldMatrix() const { return World(); }
    Vec3 GetPosition() const {
        if (!parent_) return localPosition_;
        const Mat2D& pw = parent_->World();  // also brings the parent's world z up to date
        const Vec2 p = pw.Apply(localPosition_.xy());
        return {p.x, p.y, parent_->transform_.worldZ + localPosition_.z};
    }
    void SetPosition(Vec3 world);
    // World rotation: the sum of the rotations up the tree, in degrees.
    float GetRotation() const;
    void SetRotation(float worldDegrees);
    Vec3 GetLossyScale() const;
    Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
    Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
    Vec2 TransformDirection(Vec2 v) const;
    // Direction of local +x and +y in the world.
    Vec2 Right() const { return TransformDirection({1, 0}); }
    Vec2 Up() const { return TransformDirection({0, 1}); }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        // A phase the class does not override names the base's member.
        using Phase = void (Behaviour::*)();
        unsigned phases = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Phase>) phases |= 1u;
        if constexpr (!std::is_same_v<decltype(&T::Update), Phase>) phases |= 2u;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Phase>) phases |= 4u;
        AttachComponent(std::move(c), phases);
        return raw;
    }
    // Lookups are remembered per type until the node's components change: the UI and physics
    // ask the same node for the same kinds every frame, and a cast walk per ask dominated.
    template <class T>
    T* GetComponent() const {
        const void* key = &kComponentKey<T>;
        for (const auto& m : lookups_)
            if (m.key == key) return static_cast<T*>(m.first);
        T* first = nullptr;
        bool several = false;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) {
                if (first) {
                    several = true;
                    break;
                }
                first = t;
            }
        lookups_.push_back({key, static_cast<void*>(first), several});
        return first;
    }
    // Calls f for each live component that is a T, in attachment order.
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        T* first = GetComponent<T>();
        if (!first) return;
        const void* key = &kComponentKey<T>;
        bool several = false;
        for (const auto& m : lookups_)
            if (m.key == key) several = m.several;
        if (!several) {
            f(first);
            return;
        }
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) f(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& components() const { return components_; }
    // Changes, to a number no node has had before, whenever a component is attached or marked for
    // destruction: a cache of what a node's components are compares it instead of the list.
    uint64_t componentsStamp() const { return componentsStamp_; }

    // Caches made from nodes (the interface's hit lists, buttons' group checks) watch the nodes
    // they read, and keep the counters below as they were when they were made: the cache is right
    // while they are the same. A change to a watched node moves one of them.
    //  - Its structure (its parent; its children made, moved or reordered; its components attached,
    //    marked for destruction or switched on or off; its destruction) moves
    //    `watchedStructureChanges()`. So does NoteStructureChange(), for a component's own value.
    //  - Its activity in the hierarchy and its transform move the counter of the watcher that
    //    watched it last, `watcherChanges(w)`, so a cache over one part of the tree is not bothered
    //    by moves in another. So does NoteChange(), for a component's own value.
    // A node is read by one watcher (the nearest canvas above it); the one node two may read, a
    // canvas inside another, gives the outer one nothing but its structure.
    static uint32_t NewWatcher() {
        watcherChanges_.push_back(0);
        return static_cast<uint32_t>(watcherChanges_.size() - 1);
    }
    void Watch(uint32_t watcher) const { watcher_ = watcher; }
    // Watched for its structure only; a watcher it has stays.
    void Watch() const {
        if (!watcher_) watcher_ = kStructureOnly;
    }
    // Watched for its structure alone, whatever watched it before: its moves concern no cache.
    void WatchStructureOnly() const { watcher_ = kStructureOnly; }
    bool watched() const { return watcher_ != 0; }
    static uint64_t watcherChanges(uint32_t watcher) { return watcherChanges_[watcher]; }
    static uint64_t watchedStructureChanges() { return watchedStructureChanges_; }
    void NoteChange() const {
        if (watcher_) ++watcherChanges_[watcher_];
    }
    // A move of an inactive node is not seen by a cache: it reads no more than its activity
    // there, and its activation is a change.
    void NoteMove() const {
        if (activeInHierarchy_) NoteChange();
    }
    static void NoteStructureChange() { ++watchedStructureChanges_; }

private:
    friend class Scene;
    template <class T>
    static constexpr char kComponentKey = 0;  // its address names T
    struct Lookup {
        const void* key;
        void* first;
        bool several;
    };
    void ForgetLookups() {
        lookups_.clear();
        componentsStamp_ = ++componentsStamps_;
        if (watcher_) NoteStructureChange();
    }
    static constexpr uint32_t kStructureOnly = 1;  // its counter moves for no cache
    static inline std::vector<uint64_t> watcherChanges_{0, 0};
    static inline uint64_t watchedStructureChanges_ = 0;
    static inline uint64_t componentsStamps_ = 0;
    uint64_t componentsStamp_ = ++componentsStamps_;
    // The world matrix is kept until a setter (or a new parent) marks the node and everything below
    // it stale. A stale node's subtree is stale too, so marking stops at the first stale node.
    const Mat2D& World() const { return transform_.stale ? WorkOutWorld() : transform_.world; }
    const Mat2D& WorkOutWorld() const;
    void MarkWorldStale();
    struct TransformCache {
        float sinCosOf = 0.f, cos = 1.f, sin = 0.f;  // the sine pair of the last rotation seen
        float worldZ = 0.f;                           // the sum of z up the tree
        bool stale = true;
        uint64_t version = 0;  // unique in the process for each world matrix worked out
        Mat2D world;
    };

    explicit Node(Scene* scene, std::string nodeName);
    void AttachComponent(std::unique_ptr<Behaviour> c, unsigned phases = 7u);
    void RefreshActive(bool parentActive);
    void ActivateComponents();
    void DeactivateComponents();

    Scene* scene_ = nullptr;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Behaviour>> components_;
    mutable std::vector<Lookup> lookups_;
    Vec3 localPosition_;
    float localRotation_ = 0.f;
    Vec3 localScale_{1, 1, 1};
    mutable TransformCache transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    mutable uint32_t watcher_ = 0;  // 0: not watched
};

// Null-safe show and hide, and whether a node is shown in the scene (itself and its parents).
inline void SetShown(Node* n, bool on) {
    if (n) n->SetActive(on);
}
inline void SetShown(const Ref<Node>& n, bool on) { SetShown(n.get(), on); }
inline bool IsShown(const Node* n) { return n && n->activeInHierarchy(); }
inline bool IsShown(const Ref<Node>& n) { return IsShown(n.get()); }

}  // namespace qv
