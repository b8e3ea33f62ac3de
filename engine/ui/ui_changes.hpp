#pragma once
// The interface-changed signal. Hit tests and buttons' group checks ask the same questions of an
// interface that changes in few frames, so they keep their answers with the stamp they were
// worked out at and work them out anew only when the stamp moved.
//
// `Stamp(watcher)` moves with every change a canvas's hit test can see in the nodes it read and
// watched with its own watcher (Node::Watch): their activity, transform, parent, children,
// components and the components' enabled flags, their destruction; a UIRect's layout values, a
// CanvasGroup's switches and a graphic's raycastTarget. (A node inactive in the hierarchy is read
// for its activity alone, so its moves and layout values count only once it is shown, which
// counts itself.) `GroupStamp()` moves with what a group check reads: parents, components,
// enabled flags and the groups' switches. Values read at the time of asking are not in them: the
// screen size, a canvas's order and reference size, a graphic's `enabled` and its own hit test.
#include <cstdint>

#include "engine/core/node.hpp"

namespace qv {

class UIChanges {
public:
    static uint64_t Stamp(uint32_t watcher) { return Node::watcherChanges(watcher) + Node::watchedStructureChanges(); }
    static uint64_t GroupStamp() { return Node::watchedStructureChanges(); }
    // A UIRect's anchors, pivot, position or size changed: like a move of its node.
    static void NoteLayout(const Node* n) {
        if (n) n->NoteMove();
    }
    // A CanvasGroup's switches changed: they reach every node below, and buttons ask them.
    static void NoteGroup() { Node::NoteStructureChange(); }
};

}  // namespace qv
