// Paying a rung of the video ladder (its bow, items and coins, and the rung itself, stored
// together) and the ladder's reward panel with its equip and no-thanks buttons.
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/bow_ui.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/ui_manager.hpp"

namespace {

// Removes the pictures under the holder and keeps the holder itself, so it can be filled again for
// the next rung.
void ClearHolder(qv::Node* holder) {
    if (!holder) return;
    for (const auto& c : holder->children())
        if (c->scene()) c->scene()->Destroy(c.get());
}


// Both buttons close the panel; equip makes the rung's bow the current bow first.
void CloseGetVideoRewardPanel(UIManager& ui, bool equip) {
    // Two taps in one frame close it once.
    if (!UIManager::IsShown(ui.getVideoRewardPanel)) return;
    UIManager::SetShown(ui.getVideoRewardPanel, false);
    // The paid rung is remembered apart from countWatchAdsBonus, which has already moved on: after
    // rung 2 is paid the count is 3. Resetting it to -1 keeps a later close from equipping an old
    // bow.
    const int k = ui.rungGetVideoRewardPanel;
    ui.rungGetVideoRewardPanel = -1;
    GameController* gc = GameController::instance;
    if (equip && gc && k >= 0 && k < static_cast<int>(ui.idBowBonusWatAdsBonusPanel.size())) {
        const int bow = ui.idBowBonusWatAdsBonusPanel[static_cast<size_t>(k)];
        // A bow without a store cell was not given when the rung was paid, so it must not become
        // the current bow either.
        if (ui.BowCellOf(bow)) {
            gc->currentBow = bow;
            qv::PlayerPrefs::SetInt(GamePlayVariable::curBow, bow);
            ui.RefreshBowStoreEquipped(bow);
        }
    }
    ClearHolder(ui.bowParentGetVideoRewardPanel.get());
    ui.OnHome();
    // The home panel is restored first, then the ladder reopens over it if a rung is left and the
    // payer asked for it; otherwise the compensation gift gets its turn.
    if (ui.isOpenWatchAdsPanel)
        ui.OnStartWatchAdsBonusPanel();
    else
        ui.CheckRecompense();
}

}  // namespace

// Pays the rung that countWatchAdsBonus names, opens the reward panel and moves the count on by
// one. With the count outside 0 to 4 nothing is paid. isOpenWatchAds asks for the ladder to return
// once the reward panel is closed.
void UIManager::GetVideoRewardWatchAdsBonusPanel(bool isOpenWatchAds) {
    GameController* gc = GameController::instance;
    const int k = gc ? gc->countWatchAdsBonus : -1;
    if (!gc || k < 0 || k >= kRungsWatchAdsBonus) {
        qv::Log::Warning("video ladder: no rung left to pay (" + std::to_string(k) + " received)");
        isOpenWatchAdsPanel = false;
        return;
    }
    const WatchAdsBonusRungs::Rung& rung = WatchAdsBonusRungs::Get().rungs[static_cast<size_t>(k)];
    // This also loads the day's bow list, or draws it, which OnStartGetVideoRewardPanel needs in
    // full below.
    const int bow = BowOfCurrentRungWatchAdsBonusPanel();
    {
        // The rung's bow, items and coins and the rung marker: a kill leaves all or none.
        qv::PrefsTransaction tx;
        if (BowUI* cell = BowCellOf(bow))
            StoreBowCopy(*cell);
        else
            qv::Log::Warning("video ladder: bow " + std::to_string(bow) + " has no store cell; it is not given");
        // Must run before the count is raised, because the panel takes its rung from the count.
        // Afterwards it would show the next rung, or none after the last one.
        OnStartGetVideoRewardPanel();
        gc->StoreItemsGain(rung.heal, rung.shield);
        if (rung.coins != 0) ApplyGoldChange(rung.coins);
        // The count in memory and the stored one move together. The video callback compares this
        // count with the one at the press, so a repeated reward finds it changed and pays nothing.
        gc->countWatchAdsBonus = k + 1;
        qv::PlayerPrefs::SetInt(GamePlayVariable::countWatchAdsBonus, gc->countWatchAdsBonus);
    }
    ++rungsPaidWatchAdsBonus;
    if (rung.coins != 0) ShowStoredGold();
    // Paying rung 3 makes the count 4, so the ladder may reopen on the last rung; paying rung 4
    // makes it 5 and it stays shut.
    isOpenWatchAdsPanel = isOpenWatchAds && gc->countWatchAdsBonus <= kRungsWatchAdsBonus - 1;
    if (gc->countWatchAdsBonus >= kRungsWatchAdsBonus) SetWatchAdsBonusIcons();
}

// Shows the rung at the current count without paying it. The bow list must already hold five ids;
// otherwise it warns and leaves the panel as it was.
void UIManager::OnStartGetVideoRewardPanel() {
    const GameController* gc = GameController::instance;
    const int k = gc ? gc->countWatchAdsBonus : -1;
    if (k < 0 || k >= kRungsWatchAdsBonus || idBowBonusWatAdsBonusPanel.size() != static_cast<size_t>(kRungsWatchAdsBonus)) {
        qv::Log::Warning("video ladder: no rung " + std::to_string(k) + " to show on the reward panel");
        return;
    }
    rungGetVideoRewardPanel = k;
    ClearHolder(bowParentGetVideoRewardPanel.get());
    const auto slots = WatchAdsBonusRungs::Slots(WatchAdsBonusRungs::Get().rungs[static_cast<size_t>(k)]);
    using Kind = WatchAdsBonusRungs::Slot::Kind;
    // Each place shows one of its two icons. For the built-in rung 4 (no heal, 3 shields, 200
    // coins) the first shows coin2 with "+200" and the second the shield with "x3".
    SetShown(healGetVideoRewardPanel, slots[0].kind == Kind::Heal);
    SetShown(coin2GetVideoRewardPanel, slots[0].kind == Kind::Coins);
    SetShown(shieldGetVideoRewardPanel, slots[1].kind == Kind::Shield);
    SetShown(coin1GetVideoRewardPanel, slots[1].kind == Kind::Coins);
    if (qv::Text* t = healBonusGetVideoRewardPanel.get()) t->text = slots[0].text;
    if (qv::Text* t = shieldBonusGetVideoRewardPanel.get()) t->text = slots[1].text;
    ReplaceLargePicture(idBowBonusWatAdsBonusPanel[static_cast<size_t>(k)], bowParentGetVideoRewardPanel.get());
    SetShown(getVideoRewardPanel, true);
}

void UIManager::PressedEquipGetVideoRewardPanel() { CloseGetVideoRewardPanel(*this, true); }

void UIManager::PressedNoThanksGetVideoRewardPanel() { CloseGetVideoRewardPanel(*this, false); }
