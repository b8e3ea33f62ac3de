#pragma once
// Re-parenting that keeps exactly what is drawn. Node::SetParent keeps the summed rotation, which
// turns the wrong way when the old or the new parent is mirrored (a left-facing fighter, the
// bow's upside-down frame); this solves the local transform through the matrices instead.
namespace qv {
class Node;
}

// Moves `node` under `parent` (null: the scene root) so that its world matrix stays the same
// (position, direction and mirroring; shear cannot arise from the game's scale and rotation).
void SetParentKeepingWorld(qv::Node& node, qv::Node* parent);
