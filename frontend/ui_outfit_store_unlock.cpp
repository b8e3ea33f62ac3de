// Receiving outfits: the missions' check on every way back to the menu, which stores every
// outfit whose mission is complete and announces them one after another in id order on the
// new-weapon panel; the outfit a spin won; the outfit store's shared storing step.
#include <algorithm>
#include <string>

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
#include "engine/ui/ui_layout.hpp"
#include "frontend/accessory_ui.hpp"
#include "frontend/super_scroll_ui.hpp"
#include "match/ui_manager.hpp"

namespace {

// Moves outfits from locked to owned and announces them. UpdateListOutfitUnlockeds sorts the
// ordinary cells into locked and earned, stores the earned ones, and passes the lowest id to
// GetOutfitUnlockOutfitPanel, leaving the full list in newOutfits. Both routes store through
// StoreOutfitCopy and StoreOutfitId, and the latter ignores an id it already holds, so giving an
// outfit twice is harmless. The preview wears the equipped bow, or the bow animation "0" when the
// current index is outside the list.
std::string EquippedBowAnimId() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->currentBow < 0 || gc->currentBow >= static_cast<int>(gc->bows.size())) return "0";
    return gc->bows[static_cast<size_t>(gc->currentBow)].idAnim;
}

// The panel's title names what it announces.
void SetNewWeaponTitle(qv::Node* panel, const char* key, const char* fallback) {
    // A null panel and a missing title element end the same way: the title is left alone. The
    // fallback is used both without a language manager and when the key gives empty text.
    qv::Text* title = panel ? qv::UILayout::Find<qv::Text>(panel, "Card/Ribbon/Title") : nullptr;
    if (!title) return;
    std::string text = LanguageManager::instance ? LanguageManager::instance->GetText(key) : "";
    title->text = text.empty() ? fallback : text;
}

}  // namespace

// Takes the general store cell and ignores one that is not an outfit. The outfit becomes usable
// and leaves the locked list at once.
void UIManager::StoreOutfitCopy(StoreCell& stored) {
    auto* cell = dynamic_cast<AccessoryUI*>(&stored);
    if (!cell) return;
    cell->canUse = true;
    outfitLockeds.erase(std::remove_if(outfitLockeds.begin(), outfitLockeds.end(),
                                       [&](const qv::Ref<AccessoryUI>& c) { return c.get() == cell; }),
                        outfitLockeds.end());
    // Bonus outfits become usable in the running game, but their ids are not added to the stored
    // list here.
    if (!cell->isBonusOutfit) StoreOutfitId(cell->ID);
}

void UIManager::StoreOutfitId(int ID) {
    // The list holds each id once; a repeat returns before anything is written. A new id causes
    // the whole array to be stored again.
    if (std::find(outfitUnlockeds.begin(), outfitUnlockeds.end(), ID) != outfitUnlockeds.end()) return;
    outfitUnlockeds.push_back(ID);
    PrefsArrayStore::SetIntArray(GamePlayVariable::outfitUnlocked, outfitUnlockeds);
}

// Rebuilds the locked and new lists from nothing on each call, so ids left from an earlier check
// are dropped. The cells must have been built, otherwise nothing can be earned and only the rating
// question remains.
void UIManager::UpdateListOutfitUnlockeds() {
    newOutfits.clear();
    outfitLockeds.clear();
    std::vector<AccessoryUI*> earned;
    if (qv::Node* content = contentOutfitPanel.get()) {
        // One branch is a temporary, so the result is a copy whose life the reference extends to
        // the end of this block; it does not follow later changes to the strip's prices.
        const std::vector<int>& prices = scrollOutfitPanel ? scrollOutfitPanel->valueAccessory : std::vector<int>{};
        int i = 0;
        for (const auto& row : content->children()) {
            // Passes over the bonus rows, which hold a cell and a spacer.
            if (row->children().size() <= 2) continue;
            for (const auto& c : row->children()) {
                AccessoryUI* cell = c->GetComponent<AccessoryUI>();
                if (!cell) continue;
                // The running position stands for the id: the first ordinary cell is tested as 1.
                // This relies on ordinary outfits having ids from 1 upward without gaps, in
                // catalogue order.
                if (std::find(outfitUnlockeds.begin(), outfitUnlockeds.end(), i + 1) != outfitUnlockeds.end()) {
                    cell->UpdateMission(true, 0);
                } else {
                    // Ids start at 1, so 6 gives 5 / 6 = page 0 and 7 gives 6 / 6 = page 1. The
                    // divisor must stay equal to the number of cells laid out per page.
                    const size_t page = static_cast<size_t>(std::max(0, (cell->ID - 1) / 6));
                    // Listed as locked even if its mission turns out complete; StoreOutfitCopy
                    // takes the earned ones out again below.
                    outfitLockeds.emplace_back(cell);
                    if (AccessoryUI* done = cell->UpdateMission(false, page < prices.size() ? prices[page] : 0)) earned.push_back(done);
                }
                ++i;
            }
        }
    }
    if (!earned.empty()) {
        // Every outfit earned is the player's from this moment, before any announcement shows.
        qv::PrefsTransaction tx;
        for (AccessoryUI* cell : earned) StoreOutfitCopy(*cell);
    }
    for (AccessoryUI* cell : earned) newOutfits.push_back(cell->ID);
    // Ascending order makes the front the lowest id, which is announced now.
    std::sort(newOutfits.begin(), newOutfits.end());
    if (!newOutfits.empty()) {
        qv::Log::Info("outfits earned: " + std::to_string(newOutfits.size()));
        GetOutfitUnlockOutfitPanel(newOutfits.front());
    } else {
        // The rating panel is considered only when nothing was earned, so it does not open over an
        // announcement.
        OpenRatePanelIfDue();
    }
}

// Ids count from 1 while the catalogue counts from 0, so outfit 1 is record 0. A missing cell is
// allowed: the record alone then supplies the name and figure, and only the recolouring is
// skipped.
void UIManager::GetOutfitUnlockOutfitPanel(int outfitId) {
    GameController* gc = GameController::instance;
    if (!gc || outfitId < 1 || outfitId > static_cast<int>(gc->outfitOfPlayers.size())) {
        qv::Log::Warning("new outfit: there is no outfit " + std::to_string(outfitId) + " to give");
        return;
    }
    const OutfitRecord& record = gc->outfitOfPlayers[static_cast<size_t>(outfitId - 1)];
    AccessoryUI* cell = OutfitCellOf(outfitId);
    {
        // Stored before it is shown (an outfit already stored is left as it is).
        qv::PrefsTransaction tx;
        if (cell)
            StoreOutfitCopy(*cell);
        else if (!record.isBonusOutfit)
            StoreOutfitId(outfitId);
    }
    SetShown(getNewWeaponPanel, true);
    SetNewWeaponTitle(getNewWeaponPanel.get(), "newOutfit", "New outfit!");
    if (qv::Text* t = nameNewWeapon.get()) t->text = record.nameOutfit;
    if (gc->music == 1)
        if (qv::Node* p = getNewWeaponPanel.get())
            if (auto* jingle = p->GetComponent<qv::AudioSource>()) jingle->Play();
    SetShown(animGetNewWeapon, true);
    SetShown(newBowPanel, true);
    SetShown(effectNewBow, true);
    if (cell) {
        // The two colours trade places on an owned cell: the background takes the unlocked colour
        // and the name takes the locked one.
        if (qv::Image* img = cell->shopSlotImg.get()) img->color = cell->unLockColor;
        if (qv::Text* t = cell->nameOutfitTxt.get()) t->color = cell->lockColor;
    }
    if (qv::Node* preview = animGetNewWeapon.get()) StartCharacterPreview(*preview, record.idAnim, EquippedBowAnimId());
    idCurrentOutfitUnlock = outfitId;
    // A bow's picture left from an earlier announcement is not this outfit's.
    if (qv::Node* holder = newBowGetNewWeaponPanel.get())
        for (const auto& c : holder->children())
            if (c->scene()) c->scene()->Destroy(c.get());
    isEquipBow = false;
}

// Giving comes first, then the won cell's level text is refreshed.
void UIManager::ShowOutfitSpinWon(StoreCell& won) {
    GetOutfitUnlockOutfitPanel(won.ID);
    if (auto* cell = dynamic_cast<AccessoryUI*>(&won)) cell->SetLevelOutfit();
}
