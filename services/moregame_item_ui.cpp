/*
 * Passes a small promotion view's taps and its requests for a game to MoregameManager, doing
 * nothing while there is none; closing hides the node and keeps it.
 */
#include "services/moregame_item_ui.hpp"

#include "engine/core/node.hpp"
#include "services/moregame_manager.hpp"

void MoregameItemUi::OnClick() {
    if (MoregameManager* m = MoregameManager::Ins) m->OnClick(*this);
}

void MoregameItemUi::OnClickClose() {
    if (qv::Node* n = node()) n->SetActive(false);
}

bool MoregameItemUi::ListReady() const { return MoregameManager::IsMoregameLoaded; }

void MoregameItemUi::NextGame() {
    if (MoregameManager* m = MoregameManager::Ins) m->GetGame(*this);
}
