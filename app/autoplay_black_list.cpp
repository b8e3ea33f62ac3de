// The autoplay player on the black list's panels. On a finished run's panel it uses the day's
// free refresh, spins the wheel, takes the trade for a coin prize (the video ladder's rung, or
// twice the coins) and keeps a bow prize, spins a second time by video and goes back; a video
// that never comes is given up. Once a run, when it has beaten a target of it, it looks at the
// list panel from the main menu, waits for the stamps and goes back.
#include "app/autoplay_player.hpp"

#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/ui/ui_rect.hpp"
#include "frontend/black_list_wheel.hpp"
#include "match/ui_manager.hpp"
#include "services/video_overlay.hpp"

namespace {

constexpr float kVideoPatience = 4.f;    // seconds a trade waits for its video before it is declined
constexpr float kListLookSeconds = 2.5f;  // the list panel is watched until its stamps have landed

}  // namespace

bool AutoplayPlayer::PressBlackListButton(Watch& w, qv::Node* panel) {
    if (!Pressable(w, panel)) {
        w.seenAt = -1.f;
        return false;
    }
    if (w.seenAt < 0.f) {
        w.seenAt = qv::Time::time;
        w.delay = qv::Random::Range(0.45f, 0.9f);
    }
    if (qv::Time::time < w.seenAt + w.delay) return false;
    const qv::UIRect* rect = w.node ? w.node->GetComponent<qv::UIRect>() : nullptr;
    if (!rect) return false;
    StartTap(rect->screenCenter());
    w.seenAt = -1.f;
    return true;
}

bool AutoplayPlayer::HandleBlackList() { return HandleCompleteBlackList() || HandleBlackListPanel(); }

bool AutoplayPlayer::HandleCompleteBlackList() {
    UIManager* ui = UIManager::instance;
    qv::Node* panel = ui ? ui->completeBlackListPanel.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) {
        tradeAskedAt_ = -1.f;
        spinAgainAsked_ = false;
        return false;
    }
    // A prize's own panels (the new bow, the coins) come first; the wheel turns by itself.
    if (qv::IsShown(ui->getNewWeaponPanel) || ui->isRandomGift || ui->blackListSpinStarting) return true;
    if (qv::IsShown(ui->tradeCompleteBlackList)) {
        const bool bowPrize = ui->giftRewarded == BlackListWheel::kBowPrize;
        if (!bowPrize && tradeAskedAt_ < 0.f) {
            if (PressBlackListButton(BlackListWatch(BlackListButton::TradeYes), panel)) tradeAskedAt_ = qv::Time::time;
            return true;
        }
        if (bowPrize || qv::Time::time > tradeAskedAt_ + kVideoPatience) PressBlackListButton(BlackListWatch(BlackListButton::TradeNo), panel);
        return true;
    }
    tradeAskedAt_ = -1.f;
    if (ui->blackListPrizeOwed) return true;
    // Better amounts first, while the day's refresh is free and a spin is still to come.
    if (ui->blackListSpinOwed && qv::IsShown(ui->freeRefreshCompleteBlackList) &&
        PressBlackListButton(BlackListWatch(BlackListButton::Refresh), panel))
        return true;
    if (ui->blackListSpinOwed) {
        PressBlackListButton(BlackListWatch(BlackListButton::Claim), panel);
        return true;
    }
    if (!spinAgainAsked_ && qv::IsShown(ui->spinAgain)) {
        if (PressBlackListButton(BlackListWatch(BlackListButton::SpinAgain), panel)) spinAgainAsked_ = true;
        return true;
    }
    PressBlackListButton(BlackListWatch(BlackListButton::Back), panel);
    return true;
}

bool AutoplayPlayer::HandleBlackListPanel() {
    UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    if (!ui || !gc) return false;
    qv::Node* list = ui->blackListPanel.get();
    if (list && list->activeInHierarchy()) {
        if (blackListOpenedAt_ < 0.f) blackListOpenedAt_ = qv::Time::time;
        if (qv::Time::time > blackListOpenedAt_ + kListLookSeconds) PressBlackListButton(BlackListWatch(BlackListButton::ListBack), list);
        return true;
    }
    blackListOpenedAt_ = -1.f;
    // Once a run, from the main menu, when a target of it is beaten (a stamp to see).
    if (blackListViewedRun_ == gc->startLv || gc->level <= gc->startLv || !qv::IsShown(ui->mainPanel)) return false;
    if (PressBlackListButton(BlackListWatch(BlackListButton::ListBtn), ui->mainPanel.get())) {
        blackListViewedRun_ = gc->startLv;
        ++blackListViews_;
    }
    return BlackListWatch(BlackListButton::ListBtn).seenAt >= 0.f;
}
