/*
 * Hands out copies of templates by name, reusing parked ones before making new ones. Start fills
 * pools_ with inactive children of the pool's node, Spawn takes the first live copy and notes it
 * in spawned_, and Recycle reads that note to return the copy to its list. A template without a
 * list is instantiated directly, and its copies are destroyed on Recycle.
 */
#include "engine/core/object_pool.hpp"

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"

namespace qv {

void ObjectPool::Awake() {
    if (!instance) instance = this;
}

void ObjectPool::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ObjectPool::Start() {
    if (started_) return;
    started_ = true;
    for (const auto& sp : startupPools) {
        // Creates the list even when size is 0, and that entry alone makes Spawn treat the
        // template as pooled.
        auto& list = pools_[sp.prefab.name];
        for (int i = 0; i < sp.size; ++i) {
            Node* copy = Instantiate(*scene(), sp.prefab, node());
            if (!copy) break;
            copy->SetActive(false);
            list.emplace_back(copy);
        }
    }
}

Node* ObjectPool::Spawn(const Template& prefab, Node* parent) { return Spawn(prefab, parent, {}, 0.f); }

Node* ObjectPool::Spawn(const Template& prefab, Node* parent, Vec3 localPosition, float localRotation) {
    auto it = pools_.find(prefab.name);
    if (it == pools_.end()) return Instantiate(*scene(), prefab, parent, localPosition, localRotation);
    auto& list = it->second;
    Node* copy = nullptr;
    // Parked copies may have been destroyed elsewhere, so dead or pending entries are dropped
    // until a usable one turns up.
    while (!list.empty()) {
        Node* n = list.front().get();
        list.erase(list.begin());
        if (n && !n->destroyPending()) {
            copy = n;
            break;
        }
    }
    if (!copy) {
        copy = Instantiate(*scene(), prefab, node());
        if (!copy) return nullptr;
        copy->SetActive(false);
    }
    copy->SetParent(parent, false);
    copy->SetLocalPosition(localPosition);
    copy->SetLocalRotation(localRotation);
    copy->SetActive(true);
    spawned_[copy->id()] = {prefab.name, Ref<Node>(copy)};
    return copy;
}

void ObjectPool::Recycle(Node* copy) {
    if (!copy) return;
    auto it = spawned_.find(copy->id());
    if (it != spawned_.end() && it->second.node.get() == copy) {
        // Copied out first, because the erase frees the record holding the string.
        std::string prefab = it->second.prefab;
        spawned_.erase(it);
        copy->SetParent(node(), false);
        copy->SetActive(false);
        pools_[prefab].emplace_back(copy);
        return;
    }
    copy->scene()->Destroy(copy);
}

int ObjectPool::PooledCount(const Template& prefab) const {
    auto it = pools_.find(prefab.name);
    if (it == pools_.end()) return 0;
    int n = 0;
    for (auto& r : it->second)
        if (r) ++n;
    return n;
}

bool ObjectPool::IsSpawned(const Node* copy) const {
    if (!copy) return false;
    auto it = spawned_.find(copy->id());
    return it != spawned_.end() && it->second.node.get() == copy;
}

}  // namespace qv
