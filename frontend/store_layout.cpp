/*
 * Creates the columns of a store row and positions cells in them; a column stretches with its
 * row's height, and a node without a UIRect is left where it is.
 */
#include "frontend/store_layout.hpp"

#include "engine/core/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace StoreLayout {

qv::Node* Group(qv::Node* parent, const std::string& name, float x, float width) {
    qv::Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<qv::UIRect>();
    r->SetAnchors({0, 0}, {0, 1});
    r->SetPivot({0, 0.5f});
    r->SetAnchoredPosition({x, 0});
    r->SetSizeDelta({width, 0});
    return n;
}

void Place(qv::Node* cell, float x, float y) {
    if (auto* r = cell->GetComponent<qv::UIRect>()) r->SetAnchoredPosition({x, y});
}

}  // namespace StoreLayout
