// The completion panel's prize once the wheel stopped: the trade offer (the video ladder's
// current rung, or twice the coins when the ladder is spent), paying the prize, the closing
// steps, and refreshing the prizes (free once a day, then by video). Each prize is settled once:
// its payment, the marker's removal and the next run are stored in one transaction.
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "core/stored_numbers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/black_list_pictures.hpp"
#include "frontend/black_list_wheel.hpp"
#include "frontend/bow_ui.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

namespace {

using W = BlackListWheel;
using G = GamePlayVariable;

}  // namespace

// ---------------------------------------------------------------- the offer

int UIManager::PrizeCoinsCompleteBlackList() const {
    if (giftRewarded == W::kBowPrize) return W::kBowWithoutPicture;
    if (giftRewarded < 0 || giftRewarded >= static_cast<int>(curGoldBonus.size())) return 0;
    return curGoldBonus[static_cast<size_t>(giftRewarded)];
}

int UIManager::TradeCoinsCompleteBlackList() const {
    if (giftRewarded == W::kBowPrize) return W::kBowTradeCoins;
    return 2 * PrizeCoinsCompleteBlackList();
}

int UIManager::LadderTradeBowCompleteBlackList() {
    const GameController* gc = GameController::instance;
    if (!gc) return -1;
    const int rung = gc->countWatchAdsBonus;
    if (rung >= 5) return -1;  // the ladder is spent: the coin trade
    if (rung < 0) {
        qv::Log::Warning("black list: the video ladder's rung " + std::to_string(rung) + " is not one of its five; the trade is for coins");
        return -1;
    }
    // The day's bows are read checked (and drawn first when the stored list is not five bows).
    const int bow = BowOfCurrentRungWatchAdsBonusPanel();
    if (bow < 0 || !BowCellOf(bow)) {
        qv::Log::Warning("black list: the video ladder's rung " + std::to_string(rung) + " has no bow to offer; the trade is for coins");
        return -1;
    }
    return bow;
}

void UIManager::OnTradeCompleteBlackList() {
    if (!blackListPrizeOwed) return;
    const int ladderBow = LadderTradeBowCompleteBlackList();
    const bool bowPrize = giftRewarded == W::kBowPrize;
    const GameController* gc = GameController::instance;
    blackListTradeRung = ladderBow >= 0 && gc ? gc->countWatchAdsBonus : -1;
    if (ladderBow >= 0) {
        SetShown(bowToTradeParent, true);
        BlackListPictures::PutBow(*this, ladderBow, bowToTrade.get());
        SetShown(coinToTrade, false);
    } else {
        SetShown(coinToTrade, true);
        SetShown(bowToTradeParent, false);
        if (qv::Text* t = coinToTradeTxt.get()) t->text = std::to_string(TradeCoinsCompleteBlackList());
    }
    // What is given up: the bow of a bow prize, else its coins.
    SetShown(bowFromTrade, bowPrize);
    SetShown(coinFromTrade, !bowPrize);
    if (bowPrize)
        BlackListPictures::PutBow(*this, rdBowCompleteBlackList, bowFromTrade.get());
    else if (qv::Text* t = coinFromTradeTxt.get())
        t->text = std::to_string(PrizeCoinsCompleteBlackList());
    SetShown(tradeCompleteBlackList, true);
}

void UIManager::ShowVideoCompleteBlackList(const char* what, void (UIManager::*onRewarded)()) {
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning(std::string("black list: no service bridge for the video of ") + what);
        return;
    }
    qv::Ref<UIManager> self(this);
    bridge->ShowRewardedAd(
        [self, onRewarded] {
            if (UIManager* ui = self.get()) (ui->*onRewarded)();
        },
        nullptr);
}

void UIManager::PressedYesTrade() {
    if (blackListPrizeOwed) ShowVideoCompleteBlackList("the trade", &UIManager::OnRewardedTradeCompleteBlackList);
}

void UIManager::OnRewardedTradeCompleteBlackList() {
    // A prize declined in the meantime (or a second report of the video) pays nothing more.
    if (!blackListPrizeOwed) return;
    blackListPrizeOwed = false;
    SetShown(tradeCompleteBlackList, false);
    const GameController* gc = GameController::instance;
    const int rung = blackListTradeRung;
    blackListTradeRung = -1;
    if (rung >= 0 && gc && gc->countWatchAdsBonus == rung) {
        // The ladder's rung offered is paid (its bow, items and coins, its reward panel; the
        // ladder does not open after it) instead of the prize, with the prize's settlement.
        {
            qv::PrefsTransaction tx;
            StoredNumbers::AddToCounter(G::countWatchAds);
            GetVideoRewardWatchAdsBonusPanel(false);
            SettleBlackListPrize();
        }
        wheelPrizes.push_back("ladder rung " + std::to_string(rung));
        CloseSettledPrizeCompleteBlackList();
        return;
    }
    if (rung >= 0) qv::Log::Warning("black list: the ladder moved on while the trade's video played; the trade pays coins");
    PayCoinsCompleteBlackList(TradeCoinsCompleteBlackList(), " coins by video", true);
}

void UIManager::PressedNoTrade() {
    if (!blackListPrizeOwed) return;
    SetShown(tradeCompleteBlackList, false);
    EndCompleteBlackList();
}

// ---------------------------------------------------------------- paying the prize

void UIManager::EndCompleteBlackList() {
    if (!blackListPrizeOwed) return;
    blackListPrizeOwed = false;
    if (giftRewarded == W::kBowPrize) {
        qv::Node* holder = bowCompleteBlackList.get();
        BowUI* cell = BowCellOf(rdBowCompleteBlackList);
        if (cell && holder && holder->childCount() > 0) {
            {
                qv::PrefsTransaction tx;
                SettleBlackListPrize();
                GetBowUnlockBowStorePanel(*cell);
            }
            wheelPrizes.push_back("bow " + std::to_string(cell->ID));
            CloseSettledPrizeCompleteBlackList();
            return;
        }
    }
    PayCoinsCompleteBlackList(PrizeCoinsCompleteBlackList(), " coins");
}

void UIManager::PayCoinsCompleteBlackList(int coins, const char* what, bool byVideo) {
    {
        qv::PrefsTransaction tx;
        if (byVideo) StoredNumbers::AddToCounter(G::countWatchAds);
        ApplyGoldChange(coins);
        SettleBlackListPrize();
    }
    ShowPaidRewardPanel(coins);
    wheelPrizes.push_back(std::to_string(coins) + what);
    CloseSettledPrizeCompleteBlackList();
}

void UIManager::CloseSettledPrizeCompleteBlackList() {
    SetShown(spinAgain, isSpinAgain);
    SetShown(backCompleteBlackList, true);
    if (giftRewarded >= 0 && giftRewarded < static_cast<int>(giftRewardedImg.size()))
        SetShown(giftRewardedImg[static_cast<size_t>(giftRewarded)], true);
}

// ---------------------------------------------------------------- refreshing the prizes

void UIManager::PressedRefreshBtnCompleteBlackListPanel() {
    if (qv::PlayerPrefs::GetInt(G::isFreeRefresh, 0) != 0) {
        ShowVideoCompleteBlackList("the refresh", &UIManager::OnRewardedRefreshCompleteBlackList);
        return;
    }
    // The free refresh of the day: used and stored with the new amounts.
    SetShown(freeRefreshCompleteBlackList, false);
    SetShown(watchAdsRefreshCompleteBlackList, true);
    qv::PrefsTransaction tx;
    qv::PlayerPrefs::SetInt(G::isFreeRefresh, 1);
    RefreshBonus();
}

void UIManager::OnRewardedRefreshCompleteBlackList() {
    // The panel was left while the video played: nothing to refresh, nothing counted.
    if (!IsShown(completeBlackListPanel)) return;
    qv::PrefsTransaction tx;
    StoredNumbers::AddToCounter(G::countWatchAds);
    RefreshBonus();
}

void UIManager::RefreshBonus() {
    countRefresh += 1;
    curGoldBonus.resize(W::kCoinPrizes, 0);
    for (int i = 0; i < W::kCoinPrizes; ++i) {
        const int g = i < static_cast<int>(goldBonus.size()) ? goldBonus[static_cast<size_t>(i)] : 0;
        if (g <= 0) qv::Log::Warning("black list: prize " + std::to_string(i) + " has no base amount (" + std::to_string(g) + "); it stays at 0 coins");
        curGoldBonus[static_cast<size_t>(i)] = W::DrawRefresh(g, countRefresh);
    }
    SetGoldBonusTxtCompleteBlackList();
    rdBowCompleteBlackList = W::DrawBow();
    SetBowPrizeCompleteBlackList();
    // A prize still owed is owed at the new amounts.
    if (blackListPrizeStage > 0) {
        qv::PrefsTransaction tx;
        StorePendingBlackListPrize(blackListPrizeStage);
    }
}
