// Receiving a bow (a spin, a prize of another panel) and the bow store's video offer.
#include <algorithm>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/stored_numbers.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "frontend/store_cell.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

// The English words serve when there is no LanguageManager or it has an empty text for the key, so
// the label is never blank.
std::string UIManager::ComingSoonText() {
    if (const LanguageManager* lm = LanguageManager::instance) {
        const std::string t = lm->GetText("comingSoon");
        if (!t.empty()) return t;
    }
    return "COMING SOON";
}

void UIManager::StoreBowCopy(BowUI& cell) {
    const int ID = cell.ID;
    UpgradeManager* um = UpgradeManager::instance;
    // Tested before anything is changed, so a bad ID leaves the cell, the lists and the
    // preferences as they were.
    if (!um || ID < 0 || ID >= static_cast<int>(um->bowPiece.size())) {
        qv::Log::Warning("bow store: no bow " + std::to_string(ID) + " to give");
        return;
    }
    cell.canUse = true;
    // The ID is added for every copy, also when the bow is owned already, so the list can hold
    // duplicates. The first copy makes the piece count 1, shown as "0/" and the need; the second
    // makes it "1/".
    bowUnlockeds.push_back(ID);
    um->bowPiece[static_cast<size_t>(ID)] += 1;
    PrefsArrayStore::SetIntArray(GamePlayVariable::bowUnlocked, bowUnlockeds);
    // The cell is matched by its address, and for a bow owned before there is simply nothing to
    // remove. Only the reference leaves the list; the cell stays in bowUI.
    bowlockeds.erase(std::remove_if(bowlockeds.begin(), bowlockeds.end(), [&](const qv::Ref<BowUI>& b) { return b.get() == &cell; }),
                     bowlockeds.end());
}

void UIManager::ShowNewBowGetNewWeaponPanel(BowUI& cell) {
    GameController* gc = GameController::instance;
    SetShown(newBowPanel, true);
    SetShown(effectNewBow, true);
    // Refreshes the bow on show, not the new one: if the copy just received belongs to it, its
    // piece count and button have changed.
    SetValueUpgradeBowSelectedBowStorePanel(bowSelected);
    if (qv::Text* t = nameNewWeapon.get()) t->text = cell.nameBow;
    // The cell takes its unlocked colours now rather than at the next opening, when
    // OnStartBowStorePanel classifies it again.
    if (qv::Image* img = cell.shopSlotImg.get()) img->color = cell.unLockColor;
    if (qv::Text* t = cell.nameBowTxt.get()) t->color = cell.unLockColorTxt;
    idCurrentBowUnlock = cell.ID;
    SetShown(getNewWeaponPanel, true);
    if (gc && gc->music == 1)
        if (qv::Node* p = getNewWeaponPanel.get())
            if (auto* jingle = p->GetComponent<qv::AudioSource>()) jingle->Play();
    if (qv::Node* holder = newBowGetNewWeaponPanel.get()) {
        for (const auto& c : holder->children())
            if (c->scene()) c->scene()->Destroy(c.get());
        if (qv::Templates::Has(cell.character.name)) qv::Instantiate(cell.character, holder);
    }
    isEquipBow = true;
}

void UIManager::GetBowUnlockBowStorePanel(BowUI& cell) {
    {
        // The inner braces end the transaction before the panel is shown, so the display work is
        // not part of the stored change.
        qv::PrefsTransaction tx;
        StoreBowCopy(cell);
    }
    ShowNewBowGetNewWeaponPanel(cell);
}

void UIManager::RefreshBowStoreEquipped(int ID) {
    // Nothing is lost by returning while the store is closed, since opening it fills the showcase
    // again from currentBow.
    if (!IsBowStoreOpen()) return;
    ReplaceBowPictures(ID, bowParentSelectedBowStore.get(), arrowParentSelectedBowStore.get());
    bowSelected = ID;
    if (BowUI* cell = BowCellOf(ID)) {
        if (qv::Text* t = bowSelectedTxtBowStorePanel.get()) t->text = cell->nameBow;
        cell->SetInfoBow();
    }
    SetValueUpgradeBowSelectedBowStorePanel(ID);
    SetValueInfoBowSelecetedBowStorePanel(ID);
    ReplaceLargePicture(ID, weaponSelectedBowStore.get());
}

void UIManager::PressedWatchVideoBowStorePanel() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("bow store: no service bridge for the video offer");
        return;
    }
    // The reward may arrive after this object is gone, so the callback holds a Ref and tests it.
    qv::Ref<UIManager> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (UIManager* ui = self.get()) ui->OnRewardedWatchVideoBowStorePanel();
        },
        nullptr);
}

void UIManager::OnRewardedWatchVideoBowStorePanel() {
    // Once per showing of the button: a hidden button has paid.
    if (!IsShown(watchAdsBowStorePanel)) return;
    {
        // The mission counter and the coins are stored together; the panel only shows them.
        qv::PrefsTransaction tx;
        StoredNumbers::AddToCounter(GamePlayVariable::countWatchAds);
        ApplyGoldChange(kWatchAdsBowStoreCoins);
    }
    // Hiding the button also closes the test at the top, so a second callback pays nothing.
    // OnStartBowStorePanel shows it again at the next opening.
    SetShown(watchAdsBowStorePanel, false);
    ShowPaidRewardPanel(kWatchAdsBowStoreCoins);
}
