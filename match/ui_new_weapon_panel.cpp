// The new-weapon panel's buttons (the stores open the panel).
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "match/ui_manager.hpp"

namespace {

void CloseNewWeaponPanel(UIManager& ui) {
    UIManager::SetShown(ui.effectNewBow, false);
    UIManager::SetShown(ui.getNewWeaponPanel, false);
    UIManager::SetShown(ui.newBowPanel, false);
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

void UIManager::ShowNewOutfitGetNewWeaponPanel(int outfitId) {
    GameController* gc = GameController::instance;
    if (!gc || outfitId < 1 || outfitId > static_cast<int>(gc->outfitOfPlayers.size())) {
        qv::Log::Warning("new-weapon panel: no outfit " + std::to_string(outfitId) + " to announce");
        return;
    }
    const OutfitRecord& outfit = gc->outfitOfPlayers[static_cast<size_t>(outfitId - 1)];
    SetShown(getNewWeaponPanel, true);
    if (qv::Text* t = nameNewWeapon.get()) t->text = outfit.nameOutfit;
    if (gc->music == 1)
        if (qv::Node* p = getNewWeaponPanel.get())
            if (auto* jingle = p->GetComponent<qv::AudioSource>()) jingle->Play();
    SetShown(animGetNewWeapon, true);
    SetShown(newBowPanel, true);
    SetShown(effectNewBow, true);
    // The figure holds the bow the player fights with.
    const bool hasBow = gc->currentBow >= 0 && gc->currentBow < static_cast<int>(gc->bows.size());
    const std::string bow = hasBow ? gc->bows[static_cast<size_t>(gc->currentBow)].idAnim : "0";
    if (qv::Node* preview = animGetNewWeapon.get()) StartCharacterPreview(*preview, outfit.idAnim, bow);
    idCurrentOutfitUnlock = outfitId;
    RemoveBowPicture(*this);
    isEquipBow = false;
}
