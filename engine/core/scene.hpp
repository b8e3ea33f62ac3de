#pragma once
// A scene: the node tree, its components, routines, systems (physics, tweens, ...) and the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/routine.hpp"

namespace qv {

class Scene;

// Engine services that live per scene and hook into the frame (physics world, tween runner, ...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After behaviours' FixedUpdate, once per fixed step (the physics step and trigger dispatch).
    virtual void FixedStep(Scene&, float /*dt*/) {}
    // After LateUpdate, once per frame (tweens).
    virtual void LateFrame(Scene&, float /*dt*/) {}
    // A node (and so its components) is about to be deleted.
    virtual void OnNodeDestroyed(Node&) {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene most recently made current (the game has one running scene at a time).
    static Scene* Active();
    void MakeActive();

    Node* root() const { return root_.get(); }
    Node* CreateNode(std::string name, Node* parent = nullptr);
    Node* Find(std::string_view path) const { return root_->Find(path); }
    Node* FindDeep(std::string_view name) const { return root_->FindDeep(name); }
    // Active nodes with the tag, in tree order.
    std::vector<Node*> FindNodesWithTag(std::string_view tag) const;
    // The hidden, inactive node templates are built under before they go live.
    Node* staging() const { return staging_; }

    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void Destroy(Node* node, float delay = 0.f);
    void Destroy(Behaviour* component);
    // Immediate removal, for tear-down and tests.
    void DestroyImmediate(Node* node);
    int liveNodeCount() const { return liveNodes_; }
    int peakLiveNodeCount() const { return peakLiveNodes_; }

    // Systems.
    template <class T>
    T* GetSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T, class... Args>
    T* AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = s.get();
        systemIndex_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(s));
        return raw;
    }

    // One whole frame of `dt` seconds: fixed steps, Update, routines, LateUpdate, systems' late
    // work, then `render`, end-of-frame routines and deferred destroys.
    void Frame(float dt, const std::function<void()>& render = {});
    // The frame's phases, for callers that put their own work between them.
    void BeginFrame(float dt);
    void RunFixedSteps();
    void RunUpdate();
    void EndFrame();
    // Catch-up limit for fixed steps per frame, in seconds.
    float maximumDeltaTime = 0.1f;
    // Fixed steps run in the last frame.
    int lastFixedSteps() const { return lastFixedSteps_; }

    // Routines.
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Behaviour* owner);
    int runningRoutineCount() const;

private:
    friend class Node;
    friend class Behaviour;
    struct RoutineEntry {
        uint64_t id;
        const Behaviour* owner;
        std::shared_ptr<LifeToken> ownerLife;
        Routine root;
        bool stopped = false;
        bool running = false;
        bool done = false;
    };
    enum class Phase { Fixed, Update, EndOfFrame };
    enum PhaseList { kStart, kFixed, kUpdate, kLate, kListCount };

    void Register(Behaviour* b);
    // A component just got OnEnable: it joins the lists of the phases it runs in (and the start
    // list if it has not started) at the next pass.
    void Enlist(Behaviour* b);
    void Unregister(Behaviour* b);
    void SortIfDirty();
    static bool RunsBefore(const Behaviour* a, const Behaviour* b);
    // True when the slot holds a live component; otherwise the component leaves the list.
    bool KeepListed(Behaviour*& slot, PhaseList which);
    void RunStarts();
    template <class F>
    void ForEachLive(PhaseList list, F&& f);
    void ResumeRoutines(Phase phase);
    bool Ready(const WaitState& w, Phase phase) const;
    void Advance(RoutineEntry& e);
    void Reap();
    void DestroyNow(Node* node);
    void FlushDestroys(bool includeDelayed);

    std::unique_ptr<Node> root_;
    Node* staging_ = nullptr;
    // In execution order: components still to Start, and those that have each phase.
    std::vector<Behaviour*> lists_[kListCount];
    std::vector<Behaviour*> pendingAdd_;
    bool sortDirty_ = false;
    long nextSeq_ = 0;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    uint64_t nextRoutineId_ = 1;
    struct PendingDestroy {
        Ref<Node> node;
        Ref<Behaviour> component;
        double at;
    };
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    std::unordered_map<std::type_index, SceneSystem*> systemIndex_;
    double fixedAccumulator_ = 0.0;
    int lastFixedSteps_ = 0;
    int liveNodes_ = 0;
    int peakLiveNodes_ = 0;
    bool tearingDown_ = false;
};

}  // namespace qv
