/*
 * Keeps a bubble on a picked node's x and y, with its own z, until hidden.
 */
#include "frontend/info_char_store_ui.hpp"

#include "engine/core/node.hpp"

void InfoCharStoreUI::Follow(qv::Node* pick) {
    target = pick;
    node()->SetActive(pick != nullptr);
    // Placed at once, without waiting for the next frame.
    LateUpdate();
}

void InfoCharStoreUI::Hide() {
    target.reset();
    node()->SetActive(false);
}

void InfoCharStoreUI::LateUpdate() {
    qv::Node* t = target.get();
    if (!t) return;
    const qv::Vec3 at = t->GetPosition();
    node()->SetPosition({at.x, at.y, node()->GetPosition().z});
}
