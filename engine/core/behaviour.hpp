#pragma once
// Components: the lifecycle a scene drives, and routines owned by the component.
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {

class Node;
class Scene;
class Collider2D;

class Behaviour : public Object {
public:
    Behaviour() = default;
    ~Behaviour() override = default;

    Node* node() const { return node_; }
    Scene* scene() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Lower runs first, in every phase (Start, FixedUpdate, Update, LateUpdate).
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider2D& /*other*/) {}
    virtual void OnTriggerExit(Collider2D& /*other*/) {}
    virtual void OnDestroy() {}

    // Runs the routine at once up to its first wait; later resumed by the scene.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    long seq_ = 0;               // creation order, breaks ties in execution order
    int order_ = 0;
    // Which of FixedUpdate, Update, LateUpdate the class overrides (bits 1, 2, 4); the scene
    // visits a component only in those phases.
    unsigned phases_ = 7u;
    // The scene lists (start, fixed, update, late: bits 1, 2, 4, 8) that hold this component, and
    // 16 while it waits to join them; only enabled components on active nodes are kept in them.
    unsigned listed_ = 0;
};

}  // namespace qv
