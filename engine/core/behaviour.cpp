/*
 * Switches a component on and off and hands its routines to the scene. SetEnabled records the flag
 * first, then calls OnEnable or OnDisable only while the node is active, with enableCalled_
 * keeping the two calls paired.
 */
#include "engine/core/behaviour.hpp"

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"

namespace qv {

Scene* Behaviour::scene() const { return node_ ? node_->scene() : nullptr; }

void Behaviour::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (node_ && node_->watched()) Node::NoteStructureChange();
    if (!node_ || !node_->activeInHierarchy() || destroyPending()) return;
    if (on && !enableCalled_) {
        // Set before the call, so an OnEnable that disables the component again still gets its
        // OnDisable.
        enableCalled_ = true;
        node_->scene()->Enlist(this);
        OnEnable();
    } else if (!on && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && node_ && node_->activeInHierarchy() && !destroyPending();
}

// A disabled component can still start one: only the node's activity and a pending destroy refuse
// it, with an empty handle.
RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!node_ || !node_->activeInHierarchy() || destroyPending()) return {};
    return node_->scene()->StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (node_) node_->scene()->StopRoutine(handle);
}

void Behaviour::StopAllCoroutines() {
    if (node_) node_->scene()->StopRoutinesOf(this);
}

}  // namespace qv
