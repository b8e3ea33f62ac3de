/*
 * Declares the pool behaviour, whose two maps split its copies: pools_ holds the parked ones by
 * template name, spawned_ the ones handed out by node id. Both hold Ref handles, so a copy
 * destroyed elsewhere reads as null.
 */
#pragma once
// Per-template pools of inactive copies, made once when the pool starts.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/templates.hpp"

namespace qv {

class ObjectPool : public Behaviour {
public:
    struct StartupPool {
        Template prefab;
        int size = 0;
    };
    // Taken by the first pool to awake and cleared only by that same pool's OnDestroy.
    static inline ObjectPool* instance = nullptr;

    // Authored start-up list.
    std::vector<StartupPool> startupPools;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    Node* Spawn(const Template& prefab, Node* parent);
    Node* Spawn(const Template& prefab, Node* parent, Vec3 localPosition, float localRotation = 0.f);
    void Recycle(Node* copy);

    bool HasPool(const Template& prefab) const { return pools_.count(prefab.name) != 0; }
    int PooledCount(const Template& prefab) const;
    bool IsSpawned(const Node* copy) const;

private:
    std::unordered_map<std::string, std::vector<Ref<Node>>> pools_;
    struct Spawned {
        std::string prefab;
        Ref<Node> node;
    };
    std::unordered_map<uint64_t, Spawned> spawned_;
    bool started_ = false;
};

}  // namespace qv
