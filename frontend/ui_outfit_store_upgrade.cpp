// The outfit store's upgrade (coins buy a level of the worn outfit, each level's price twice the
// last) and its video offer.
#include <string>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "core/stored_numbers.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "frontend/accessory_ui.hpp"
#include "match/character_preview_anim.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

void UIManager::PressedUpgradeOutfitStore() {
    GameController* gc = GameController::instance;
    UpgradeManager* um = UpgradeManager::instance;
    if (!gc || !um) return;
    const int index = gc->currentOutfit;
    // Re-checked here, whatever the button shows: a second tap in the same frame finds the coins
    // spent; an outfit worn but not owned is not upgraded.
    if (index < 0 || index >= static_cast<int>(gc->outfitOfPlayers.size()) || !OwnsOutfit(index)) return;
    const int L = um->OutfitLevelOf(index);
    const int price = OutfitUpgradePrice(index);
    if (L >= kMaxOutfitLevel || price <= 0 || gc->gold < price) return;
    {
        // The charge and the level it buys are stored together.
        qv::PrefsTransaction tx;
        ChangeGold(-price);
        um->UpgradeOutfit(index);
    }
    ++outfitUpgrades;
    if (CharacterPreviewAnim* anim = animOutfit.get()) anim->OnUpgradeAnim();
    ShowOutfitFigures(index);
    if (AccessoryUI* cell = OutfitCellOf(index + 1)) cell->SetLevelOutfit();
    PlayOther(&SoundAndAudioManager::upgrade);
}

void UIManager::PressedWatchVideooutfitPanel() {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("outfit store: no service bridge for the video offer");
        return;
    }
    qv::Ref<UIManager> self(this);
    bridge->ShowRewardedAd(
        [self] {
            if (UIManager* ui = self.get()) ui->OnRewardedWatchVideoOutfitPanel();
        },
        nullptr);
}

void UIManager::OnRewardedWatchVideoOutfitPanel() {
    // Once per showing of the button: a hidden button has paid.
    if (!IsShown(watchAdsOutfitPanel)) return;
    {
        qv::PrefsTransaction tx;
        StoredNumbers::AddToCounter(GamePlayVariable::countWatchAds);
        ApplyGoldChange(kWatchAdsOutfitStoreCoins);
    }
    SetShown(watchAdsOutfitPanel, false);
    ShowPaidRewardPanel(kWatchAdsOutfitStoreCoins);
}
