// The daily video ladder: five rungs received in order, one rewarded video each. Building it on
// the current rung, browsing the rungs, watching the current rung's video, and its buttons.
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/stored_numbers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/text.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"

namespace {

constexpr int kLastRung = UIManager::kRungsWatchAdsBonus - 1;

TweenUI* Pulse(const qv::Ref<qv::Node>& n) { return n ? n->GetComponent<TweenUI>() : nullptr; }

void StartPulse(const qv::Ref<qv::Node>& n) {
    if (TweenUI* t = Pulse(n)) t->OnStartScaleUpdateWatchAds();
}

void StopPulse(const qv::Ref<qv::Node>& n) {
    if (TweenUI* t = Pulse(n)) t->OnEndScaleUpdate();
}

int ReceivedRungs() {
    const GameController* gc = GameController::instance;
    return gc ? gc->countWatchAdsBonus : 0;
}

// Whether the rung can be watched now: it is the current one and one is left.
bool IsWatchable(int rung) {
    const int c = ReceivedRungs();
    return c >= 0 && c <= kLastRung && rung == c;
}

// The watch button's state for the rung shown: watchable only on the current rung; a received
// rung covers it, a locked rung covers it and names the rung to receive first.
void SetWatchButton(UIManager& ui, int shown) {
    const bool watchable = IsWatchable(shown);
    const bool locked = shown > ReceivedRungs();
    qv::Node* watch = ui.raycastWatchAdsBonusPanel ? ui.raycastWatchAdsBonusPanel->node() : nullptr;
    qv::Ref<qv::Node> watchBtn(watch ? watch->parent() : nullptr);
    if (qv::Text* lock = ui.txtWatchAdsBonusPanel.get()) {
        if (locked) {
            const std::string& key = WatchAdsBonusRungs::Get().rungs[static_cast<size_t>(shown)].lockText;
            const LanguageManager* lm = LanguageManager::instance;
            lock->text = lm && !key.empty() ? lm->GetText(key) : key;
        }
        UIManager::SetShown(lock->node(), locked);
    }
    if (qv::Text* t = ui.raycastWatchAdsBonusPanel.get()) t->SetRaycastTarget(watchable);
    UIManager::SetShown(ui.maskWatchAdsBonusPanel, !watchable);
    if (watchable)
        StartPulse(watchBtn);
    else
        StopPulse(watchBtn);
}

void SetArrows(UIManager& ui, int shown) {
    UIManager::SetShown(ui.leftBtnWatchAdsBonusPanel, shown > 0);
    UIManager::SetShown(ui.rightBtnWatchAdsBonusPanel, shown < kLastRung);
}

}  // namespace

void UIManager::OnStartWatchAdsBonusPanel() {
    GameController* gc = GameController::instance;
    const int c = gc ? gc->countWatchAdsBonus : 0;
    if (c < 0 || c > kLastRung)
        qv::Log::Warning("video ladder: opened with " + std::to_string(c) +
                         " rungs received; the watch button stays covered");
    // The page shown: the current rung, or the nearest one when the count is out of range.
    const int shown = c < 0 ? 0 : (c > kLastRung ? kLastRung : c);
    curBonusWatAdsBonusPanel = shown;
    for (int r = 0; r < kRungsWatchAdsBonus; ++r) {
        const size_t i = static_cast<size_t>(r);
        const bool current = r == shown;
        SetShown(contentWatchAdsBonusPanel[i], current);
        SetShown(glowBtntWatchAdsBonusPanel[i], current);
        if (current)
            StartPulse(btnTabWatchAdsBonusPanel[i]);
        else
            StopPulse(btnTabWatchAdsBonusPanel[i]);
        const bool received = r < c;
        SetShown(claimTabWatchAdsBonusPanel[i], !received);
        SetShown(unClaimTabWatchAdsBonusPanel[i], received);
    }
    SetWatchButton(*this, shown);
    // The bows of the day, drawn on the day's first opening.
    LoadBowsOfDayWatchAdsBonusPanel();
    for (int r = 0; r < kRungsWatchAdsBonus; ++r)
        ReplaceLargePicture(idBowBonusWatAdsBonusPanel[static_cast<size_t>(r)],
                            bowParentWatchAdsBonusPanel[static_cast<size_t>(r)].get());
    SetArrows(*this, shown);
    SetShown(watchAdsBonusPanel, true);
}

void UIManager::ShowWatchAdsBonusPanel() {
    // The day step calls this right after its reset: the stored count is the day's.
    if (GameController* gc = GameController::instance)
        gc->countWatchAdsBonus = qv::PlayerPrefs::GetInt(GamePlayVariable::countWatchAdsBonus, 0);
    SetWatchAdsBonusIcons();
    OnStartWatchAdsBonusPanel();
}

void UIManager::PressedWatchAdsBonusMainPanel() { OnStartWatchAdsBonusPanel(); }
void UIManager::PressedWatchAdsBonusWinPanel() { OnStartWatchAdsBonusPanel(); }
void UIManager::PressedWatchAdsBonusLosePanel() { OnStartWatchAdsBonusPanel(); }

void UIManager::SetWatchAdsBonusIcons() {
    const int c = ReceivedRungs();
    const bool left = c >= 0 && c < kRungsWatchAdsBonus;
    for (const qv::Ref<qv::Node>* icon : {&watchAdsBonusIcon, &watchAdsBonusIconWinPanel, &watchAdsBonusIconLosePanel}) {
        SetShown(*icon, left);
        if (left)
            StartPulse(*icon);
        else
            StopPulse(*icon);
    }
}

void UIManager::PressedTabBtnWatchAdsBonusPanel(int tabIndex) {
    if (tabIndex < 0 || tabIndex > kLastRung) {
        qv::Log::Warning("video ladder: no rung " + std::to_string(tabIndex) + " to show");
        return;
    }
    const size_t from = static_cast<size_t>(curBonusWatAdsBonusPanel >= 0 && curBonusWatAdsBonusPanel <= kLastRung
                                                ? curBonusWatAdsBonusPanel
                                                : 0);
    SetShown(contentWatchAdsBonusPanel[from], false);
    SetShown(glowBtntWatchAdsBonusPanel[from], false);
    StopPulse(btnTabWatchAdsBonusPanel[from]);
    const size_t to = static_cast<size_t>(tabIndex);
    SetShown(contentWatchAdsBonusPanel[to], true);
    SetShown(glowBtntWatchAdsBonusPanel[to], true);
    StartPulse(btnTabWatchAdsBonusPanel[to]);
    curBonusWatAdsBonusPanel = tabIndex;
    SetArrows(*this, tabIndex);
    SetWatchButton(*this, tabIndex);
}

void UIManager::PressedLeftBtnWatchAdsBonusPanel() {
    if (curBonusWatAdsBonusPanel > 0) PressedTabBtnWatchAdsBonusPanel(curBonusWatAdsBonusPanel - 1);
}

void UIManager::PressedRightBtnWatchAdsBonusPanel() {
    if (curBonusWatAdsBonusPanel < kLastRung) PressedTabBtnWatchAdsBonusPanel(curBonusWatAdsBonusPanel + 1);
}

void UIManager::PressedWatchAdsBonusBtn() {
    const int rung = ReceivedRungs();
    if (!IsShown(watchAdsBonusPanel) || !IsWatchable(curBonusWatAdsBonusPanel)) return;
    BridgeController* bridge = BridgeController::instance;
    if (!bridge) {
        qv::Log::Warning("video ladder: no service bridge for the video");
        return;
    }
    qv::Ref<UIManager> self(this);
    bridge->ShowRewardedAd(
        [self, rung] {
            UIManager* ui = self.get();
            // A reward that arrives twice, or after the rung was paid another way, pays once.
            if (!ui || ReceivedRungs() != rung) return;
            {
                qv::PrefsTransaction tx;
                StoredNumbers::AddToCounter(GamePlayVariable::countWatchAds);
                ui->GetVideoRewardWatchAdsBonusPanel(true);
            }
            SetShown(ui->watchAdsBonusPanel, false);
        },
        nullptr);
}

void UIManager::PressedBackWatchAdsBonusPanel() {
    if (!IsShown(watchAdsBonusPanel)) return;
    isOpenWatchAdsPanel = false;
    SetShown(watchAdsBonusPanel, false);
    CheckRecompense();
}

bool UIManager::BackKeyWatchAdsBonus() {
    // The topmost first: the gift and the reward panel open over the menu once the ladder is shut.
    if (IsShown(recompensePanel)) {
        PressedOkRecompensePanel();
    } else if (IsShown(getVideoRewardPanel)) {
        PressedNoThanksGetVideoRewardPanel();
    } else if (IsShown(watchAdsBonusPanel)) {
        PressedBackWatchAdsBonusPanel();
    } else {
        return false;
    }
    return true;
}
