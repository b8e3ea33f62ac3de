// The black list's completion: the finished run stamped, the next run drawn, the prize wheel's
// panel with its free spin and its second spin by video, and leaving it. A finished run keeps a
// marker ("BlackListPrize") from the win until its prize is paid, so a game stopped in between
// reopens the panel at the next start instead of losing the prize.
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "core/stored_numbers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/black_list_draw.hpp"
#include "frontend/black_list_look.hpp"
#include "frontend/black_list_pictures.hpp"
#include "frontend/black_list_wheel.hpp"
#include "frontend/complete_black_list_anim.hpp"
#include "match/ui_manager.hpp"

namespace {

using W = BlackListWheel;
using G = GamePlayVariable;

// The marker's layout: what is owed, the prize taken, the refreshes, the four amounts, the bow.
constexpr size_t kMarkerSize = 8;

}  // namespace

// ---------------------------------------------------------------- the marker

void UIManager::StorePendingBlackListPrize(int stage) {
    blackListPrizeStage = stage;
    std::vector<int> marker{stage, stage == 2 ? blackListTakenBefore : W::kNone, countRefresh};
    for (int i = 0; i < W::kCoinPrizes; ++i)
        marker.push_back(i < static_cast<int>(curGoldBonus.size()) ? curGoldBonus[static_cast<size_t>(i)] : 0);
    marker.push_back(rdBowCompleteBlackList);
    PrefsArrayStore::SetIntArray(G::blackListPrize, marker);
}

void UIManager::SettleBlackListPrize() {
    qv::PrefsTransaction tx;
    blackListPrizeStage = 0;
    qv::PlayerPrefs::DeleteKey(G::blackListPrize);
    if (GameController* gc = GameController::instance) BlackListDraw::StoreRun(*gc, bowBlackLists, outfitBlackLists);
}

// ---------------------------------------------------------------- completion

void UIManager::OnCompleteBlackListPanel(bool isRandom) {
    GameController* gc = GameController::instance;
    qv::Log::Debug(std::string("UIManager.OnCompleteBlackListPanel(") + (isRandom ? "true" : "false") + "): levels " +
                   (gc ? std::to_string(gc->startLv) + " to " + std::to_string(gc->endLv) : std::string("?")) + " finished");
    if (!gc) {
        qv::Log::Error("black list: no game state; the finished run pays nothing");
        return;
    }
    if (blackListSpinOwed || blackListSpinStarting || isRandomGift || blackListPrizeOwed) {
        // The panel of an earlier completion still owes its prize: it keeps its run.
        qv::Log::Warning("black list: a completion is still open; this one is not counted");
        return;
    }
    // 1. The finished run for the panel; the next run starts at the level just reached (kept in
    // memory until the prize is paid, so the win panel already names its first target).
    oldBowBlackLists = bowBlackLists;
    oldOutfitBlackLists = outfitBlackLists;
    BlackListDraw::DrawIntoGame(*gc, this);
    // 2. The amounts, the bow prize (drawn now so the marker holds it), nothing taken yet.
    curGoldBonus = goldBonus;
    curGoldBonus.resize(W::kCoinPrizes, 0);
    countRefresh = 0;
    giftRewarded = W::kNone;
    blackListTakenBefore = W::kNone;
    rdBowCompleteBlackList = W::DrawBow();
    isSpinAgain = true;
    blackListSpinOwed = true;
    blackListPrizeOwed = false;
    ++blackListRuns;
    {
        qv::PrefsTransaction tx;
        PrefsArrayStore::SetIntArray(G::oldBowBoss, oldBowBlackLists);
        PrefsArrayStore::SetIntArray(G::oldOutfitBoss, oldOutfitBlackLists);
        StorePendingBlackListPrize(1);
    }
    StartCoroutine(OnCompleteBlackListPanelRoutine(isRandom));
}

qv::Routine UIManager::OnCompleteBlackListPanelRoutine(bool isRandom) {
    co_await qv::WaitForSeconds(0.25f);
    if (!isRandom) co_return;
    isSpinAgain = true;
    // The bow cells as they stand (the prize and the trade show their pictures).
    OnStartBowStorePanel();
    ShowCompleteBlackListPanel();
}

void UIManager::ShowCompleteBlackListPanel() {
    if (!completeBlackListPanel) {
        qv::Log::Warning("black list: the completion panel was not built; its prize waits for the next start");
        return;
    }
    SetShown(spinAgain, false);
    SetShown(tradeCompleteBlackList, false);
    SetShown(spinCompleteBlackList, blackListSpinOwed);
    // The refresh button's face: the free one until it is used today.
    const bool freeUsed = qv::PlayerPrefs::GetInt(G::isFreeRefresh, 0) != 0;
    SetShown(freeRefreshCompleteBlackList, !freeUsed);
    SetShown(watchAdsRefreshCompleteBlackList, freeUsed);
    // The panel's animation brings the two buttons in.
    if (CompleteBlackListAnim* a = animCompleteBlackList.get()) {
        a->SetBool("IsRun", false);
        a->Restart();
    }
    for (qv::Node* n : {claimCompleteBlackList.get(), refreshCompleteBlackList.get()})
        if (n) n->SetLocalScale({0.f, 0.f, 1.f});
    SetShown(backCompleteBlackList, false);
    SetGoldBonusTxtCompleteBlackList();
    SetBowPrizeCompleteBlackList();
    for (size_t i = 0; i < gift.size(); ++i)
        if (qv::Image* g = gift[i].get()) {
            qv::Tweens::Kill(g);
            SetShown(g->node(), false);
        }
    litGiftCompleteBlackList = -1;
    for (size_t i = 0; i < giftRewardedImg.size(); ++i) SetShown(giftRewardedImg[i], static_cast<int>(i) == giftRewarded);
    SetShown(completeBlackListPanel, true);
    BuildCompleteBlackListCards();
}

void UIManager::SetGoldBonusTxtCompleteBlackList() {
    for (size_t i = 0; i < goldBonusTxt.size(); ++i)
        if (qv::Text* t = goldBonusTxt[i].get()) t->text = std::to_string(i < curGoldBonus.size() ? curGoldBonus[i] : 0);
}

void UIManager::SetBowPrizeCompleteBlackList() {
    if (!BlackListPictures::PutBow(*this, rdBowCompleteBlackList, bowCompleteBlackList.get()))
        qv::Log::Warning("black list: no picture of bow " + std::to_string(rdBowCompleteBlackList) + "; the bow prize pays coins instead");
}

bool UIManager::ReopenPendingBlackListPrize() {
    if (!qv::PlayerPrefs::HasKey(G::blackListPrize)) return false;
    GameController* gc = GameController::instance;
    if (!gc) return false;
    std::vector<int> marker = PrefsArrayStore::GetIntArray(G::blackListPrize);
    if (marker.size() != kMarkerSize || (marker[0] != 1 && marker[0] != 2)) {
        // What was owed cannot be read: the finished run's free spin is offered again.
        qv::Log::Warning("black list: the stored prize of a finished run (\"BlackListPrize\") cannot be read; its free spin is offered again");
        marker = {1, W::kNone, 0};
        for (int g : goldBonus) marker.push_back(g);
        marker.resize(kMarkerSize - 1, 0);
        marker.push_back(W::DrawBow());
    }
    const int stage = marker[0];
    giftRewarded = stage == 2 && W::IsPrize(marker[1]) ? marker[1] : W::kNone;
    blackListTakenBefore = giftRewarded;
    countRefresh = marker[2] > 0 ? marker[2] : 0;
    curGoldBonus.assign(W::kCoinPrizes, 0);
    for (int i = 0; i < W::kCoinPrizes; ++i) {
        const int g = marker[static_cast<size_t>(3 + i)];
        const int base = i < static_cast<int>(goldBonus.size()) ? goldBonus[static_cast<size_t>(i)] : 0;
        curGoldBonus[static_cast<size_t>(i)] = g >= 0 ? g : base;
    }
    rdBowCompleteBlackList = marker[7];
    if (rdBowCompleteBlackList < W::kFirstBow || rdBowCompleteBlackList > W::kLastBow) {
        qv::Log::Warning("black list: the stored bow prize " + std::to_string(rdBowCompleteBlackList) + " is not one of the wheel's; another is drawn");
        rdBowCompleteBlackList = W::DrawBow();
    }
    oldBowBlackLists = PrefsArrayStore::GetIntArray(G::oldBowBoss);
    oldOutfitBlackLists = PrefsArrayStore::GetIntArray(G::oldOutfitBoss);
    if (oldBowBlackLists.size() != oldOutfitBlackLists.size() || oldBowBlackLists.size() > 5) {
        qv::Log::Warning("black list: the finished run's stored targets do not match; its cards are not shown");
        oldBowBlackLists.clear();
        oldOutfitBlackLists.clear();
    }
    isSpinAgain = stage == 1;
    blackListSpinOwed = true;
    blackListSpinStarting = false;
    blackListPrizeOwed = false;
    isRandomGift = false;
    {
        qv::PrefsTransaction tx;
        StorePendingBlackListPrize(stage);
    }
    qv::Log::Info("black list: a finished run's prize was not paid; its panel opens again");
    OnStartBowStorePanel();
    ShowCompleteBlackListPanel();
    return true;
}

// ---------------------------------------------------------------- the spins

void UIManager::PressedClaimBtnCompleteBlackList() {
    if (!blackListSpinOwed) return;
    // The free spin leaves the video spin to come; a reopened video spin does not.
    if (giftRewarded == W::kNone) isSpinAgain = true;
    RandomGiftCompleteBlackList(0.25f);
    SetShown(spinCompleteBlackList, false);
}

void UIManager::PressedSpinAgainCompleteBlackListPanel() {
    if (!isSpinAgain || blackListSpinOwed || blackListSpinStarting || isRandomGift || blackListPrizeOwed) return;
    ShowVideoCompleteBlackList("the second spin", &UIManager::OnRewardedSpinAgainCompleteBlackList);
}

void UIManager::OnRewardedSpinAgainCompleteBlackList() {
    // Once per completion, and only with the panel waiting for it.
    if (!isSpinAgain || blackListSpinOwed || blackListSpinStarting || isRandomGift || blackListPrizeOwed ||
        !IsShown(completeBlackListPanel))
        return;
    isSpinAgain = false;
    blackListSpinOwed = true;
    blackListTakenBefore = giftRewarded;
    {
        // The video's spin is owed from now on: stored with the mission counter.
        qv::PrefsTransaction tx;
        StoredNumbers::AddToCounter(G::countWatchAds);
        StorePendingBlackListPrize(2);
    }
    SetShown(spinAgain, false);
    if (!gift.empty())
        if (qv::Image* g = gift[static_cast<size_t>(W::PrizeAt(curGift))].get()) SetShown(g->node(), false);
    RandomGiftCompleteBlackList(0.25f);
}

// ---------------------------------------------------------------- leaving

void UIManager::PressedBackBtnCompleteBlackListPanel() {
    // Only a panel with nothing owed can be left.
    if (blackListSpinOwed || blackListSpinStarting || isRandomGift || blackListPrizeOwed) return;
    BlackListPictures::Clear(contentCompleteBlackList.get());
    if (CompleteBlackListAnim* a = animCompleteBlackList.get()) {
        a->SetBool("IsRun", false);
        a->Restart();
    }
    SetShown(completeBlackListPanel, false);
    giftRewarded = W::kNone;
    isSpinAgain = false;
    for (const auto& g : gift)
        if (qv::Image* img = g.get()) SetShown(img->node(), false);
    for (const auto& m : giftRewardedImg) SetShown(m, false);
    litGiftCompleteBlackList = -1;
    UpdateListOutfitUnlockeds();
    OnHome();
}
