/*
 * Shows one bow picture at a time in a holder by emptying it and instantiating the bow's template
 * there.
 */
#include "frontend/black_list_pictures.hpp"

#include <string>

#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "frontend/bow_store_art.hpp"
#include "frontend/bow_ui.hpp"
#include "match/ui_manager.hpp"

void BlackListPictures::Clear(qv::Node* holder) {
    if (!holder) return;
    for (const auto& c : holder->children())
        if (c->scene()) c->scene()->Destroy(c.get());
}

bool BlackListPictures::PutBow(const UIManager& ui, int id, qv::Node* holder) {
    // Clearing comes before the template lookup, so a false result leaves the holder empty instead
    // of still showing the previous bow.
    Clear(holder);
    if (!holder) return false;
    const BowUI* cell = ui.BowCellOf(id);
    const std::string tmpl = cell && !cell->character.name.empty() ? cell->character.name : BowStoreArt::CharacterTemplateName(id);
    if (!qv::Templates::Has(tmpl)) return false;
    return qv::Instantiate(qv::Template(tmpl), holder) != nullptr;
}
