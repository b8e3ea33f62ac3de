#pragma once
// The info bubble of a store cell: it stands at the cell's pick point and follows it every frame
// (the strip moves under it), shared by both stores.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
}

class InfoCharStoreUI : public qv::Behaviour {
public:
    qv::Ref<qv::Node> target;  // the pick point followed

    // Shows the bubble at the point and keeps it there.
    void Follow(qv::Node* pick);
    void Hide();
    void LateUpdate() override;
};
