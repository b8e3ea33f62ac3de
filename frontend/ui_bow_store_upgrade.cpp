// The bow store's upgrade: spare pieces buy a level of the equipped bow (30 % of its base damage
// each), shown on the upgrade panel.
#include <cstdio>
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/bow_ui.hpp"
#include "match/ui_manager.hpp"

void UIManager::PressedUpgraBowBowStore() {
    GameController* gc = GameController::instance;
    UpgradeManager* um = UpgradeManager::instance;
    if (!gc || !um) return;
    const int ID = gc->currentBow;
    if (ID < 0 || ID >= static_cast<int>(um->bowPiece.size()) || ID >= static_cast<int>(gc->bows.size())) return;
    const int L = um->BowLevelOf(ID);
    const int spare = um->bowPiece[static_cast<size_t>(ID)] - 1;
    // Re-checked here, whatever the button shows: a second tap in the same frame finds the
    // pieces spent.
    if (L >= kMaxBowLevel || spare < BowUI::PiecesNeeded(L)) return;
    BowUI* cell = BowCellOf(ID);
    const std::string name = cell ? cell->nameBow : gc->bows[static_cast<size_t>(ID)].nameBow;
    if (qv::Text* t = nameUpgradePanel.get()) {
        t->text = name + " +" + std::to_string(L + 1);
        const int k = BowUI::LevelColourIndex(L + 1, static_cast<int>(colorLevelUpgrade.size()));
        if (k >= 0) t->color = colorLevelUpgrade[static_cast<size_t>(k)];
    }
    if (qv::Text* t = damageAddedTxtUpgradePanel.get()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "+%.2f", static_cast<double>(0.3f * gc->bows[static_cast<size_t>(ID)].damage));
        std::string s = buf;
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
        t->text = s;
    }
    ReplaceBowPictures(ID, bowParentUpgradePanel.get(), arrowParentUpgradePanel.get());
    SetShown(upgradeBowPanel, true);
    {
        // The level and the pieces it spent are stored together.
        qv::PrefsTransaction tx;
        um->UpgradeBow(ID);
    }
    ++bowUpgrades;
    SetValueUpgradeBowSelectedBowStorePanel(ID);
    SetValueInfoBowSelecetedBowStorePanel(ID);
    if (cell) cell->SetInfoBow();
    PlayOther(&SoundAndAudioManager::upgrade);
}

void UIManager::PressedCloseUpgradePanel() { SetShown(upgradeBowPanel, false); }
