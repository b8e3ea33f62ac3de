// The new-weapon panel's buttons (the stores open the panel).
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "match/ui_manager.hpp"

namespace {

void CloseNewWeaponPanel(UIManager& ui) {
    UIManager::SetShown(ui.effectNewBow, false);
    UIManager::SetShown(ui.getNewWeaponPanel, false);
    UIManager::SetShown(ui.newBowPanel, false);
    // An outfit's announcement retitles the panel; the next opener (a bow) finds its own title.
    if (qv::Node* panel = ui.getNewWeaponPanel.get())
        if (auto* title = qv::UILayout::Find<qv::Text>(panel, "Card/Ribbon/Title")) {
            const std::string word = LanguageManager::instance ? LanguageManager::instance->GetText("newWeapon") : "";
            title->text = word.empty() ? "New weapon!" : word;
        }
}

// The new bow's picture was put under its holder by the store that opened the panel.
void RemoveBowPicture(UIManager& ui) {
    qv::Node* holder = ui.newBowGetNewWeaponPanel.get();
    if (!holder || !holder->scene()) return;
    for (const auto& child : holder->children()) holder->scene()->Destroy(child.get());
}

// The next outfit waiting to be announced, if any.
void AnnounceNext(UIManager& ui) {
    if (!ui.newOutfits.empty()) ui.newOutfits.erase(ui.newOutfits.begin());
    if (!ui.newOutfits.empty()) ui.GetOutfitUnlockOutfitPanel(ui.newOutfits.front());
}

void Close(UIManager& ui, bool equip) {
    GameController* gc = GameController::instance;
    CloseNewWeaponPanel(ui);
    if (ui.isEquipBow) {
        if (equip && gc) {
            gc->currentBow = ui.idCurrentBowUnlock;
            qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, gc->currentBow);
        }
        RemoveBowPicture(ui);
        if (equip) ui.RefreshBowStoreEquipped(ui.idCurrentBowUnlock);
        if (ui.isOpenWatchAdsPanel) ui.OnStartWatchAdsBonusPanel();
    } else {
        if (equip && gc) {
            gc->currentOutfit = ui.idCurrentOutfitUnlock - 1;
            qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, gc->currentOutfit);
        }
        if (equip) ui.RefreshOutfitStoreEquipped(ui.idCurrentOutfitUnlock);
        UIManager::SetShown(ui.animGetNewWeapon, false);
    }
    AnnounceNext(ui);
}

}  // namespace

void UIManager::PressedEquipGetNewWeaponPanel() { Close(*this, true); }

void UIManager::PressedNoThankGetNewWeaponPanel() { Close(*this, false); }

bool UIManager::BackKeyNewWeapon() {
    if (!IsShown(getNewWeaponPanel)) return false;
    PressedNoThankGetNewWeaponPanel();
    return true;
}
