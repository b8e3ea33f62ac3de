// The autoplay players and the daily calendar: after the first match of a run they wait for the
// check, and when the calendar comes up they take the day's gift with OK (the campaign player
// through its watched buttons, the two-player one with a finger of its own before the run ends).
// The two-player one also closes what the day step puts over the menu before it starts.
#include "app/autoplay_player.hpp"
#include "app/autoplay_two_player.hpp"
#include "app/run_report.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

bool AutoplayPlayer::HandleDailyBonus() {
    const DailyBonusManager* dm = DailyBonusManager::instance;
    if (!dm) return false;
    // A person sees the calendar come up over the end panel before reaching for its buttons.
    if (dm->IsCheckingDaily()) return true;
    if (PressIfReady(Panel::DailyOk)) return true;
    return qv::IsShown(dm->dailyBonusPanel);
}

void AutoplayPlayer::FillDaily(RunReport& report) const {
    if (const DailyBonusManager* dm = DailyBonusManager::instance) report.dailyGifts = dm->dailyGifts;
}

// ---------------------------------------------------------------- two-player runs

bool AutoplayTwoPlayer::TapWhenSeen(qv::Node* button) {
    if (dailyTapFrames_ >= 0) {
        if (++dailyTapFrames_ >= 4) {
            qv::Input::InjectTouchUp(kFirstFingerId + 2, dailyTapPoint_);
            dailyTapFrames_ = -1;
        }
        return true;
    }
    const qv::UIRect* rect = button && button->activeInHierarchy() ? button->GetComponent<qv::UIRect>() : nullptr;
    if (!rect) {
        dailySeenAt_ = -1.f;
        return false;
    }
    // A moment to see the button come up and reach for it.
    if (dailySeenAt_ < 0.f) dailySeenAt_ = qv::Time::time + qv::Random::Range(0.45f, 0.9f);
    if (qv::Time::time < dailySeenAt_) return true;
    dailyTapPoint_ = rect->screenCenter();
    qv::Input::InjectTouchDown(kFirstFingerId + 2, dailyTapPoint_);
    dailyTapFrames_ = 0;
    dailySeenAt_ = -1.f;
    return true;
}

bool AutoplayTwoPlayer::HandleDailyBonus() {
    const DailyBonusManager* dm = DailyBonusManager::instance;
    if (!dm) return false;
    if (dailyTapFrames_ >= 0) return TapWhenSeen(nullptr);
    if (dm->IsCheckingDaily()) return true;
    if (!qv::IsShown(dm->dailyBonusPanel)) return false;
    qv::Button* ok = dm->okBtn.get();
    TapWhenSeen(ok ? ok->node() : nullptr);  // OK comes up half a second after the panel
    return true;
}

bool AutoplayTwoPlayer::HandleDayStepPanels() {
    const UIManager* ui = UIManager::instance;
    if (!ui) return false;
    if (dailyTapFrames_ >= 0) return TapWhenSeen(nullptr);
    // What the day step puts over the menu: the compensation gift, and the video ladder a new
    // day opens (its bow's panel too). A person who came for a two-player match closes them
    // (the campaign's player climbs the ladder; this one has no level to play after it).
    qv::Node* button = nullptr;
    if (qv::IsShown(ui->recompensePanel))
        button = ui->recompensePanel->Find("Card/OkBtn");
    else if (qv::IsShown(ui->getVideoRewardPanel))
        button = ui->getVideoRewardPanel->Find("Card/NoThanks");
    else if (qv::IsShown(ui->watchAdsBonusPanel))
        button = ui->watchAdsBonusPanel->Find("Card/Back");
    else
        return false;
    TapWhenSeen(button);
    return true;
}

void AutoplayTwoPlayer::FillDaily(RunReport& report) const {
    if (const DailyBonusManager* dm = DailyBonusManager::instance) report.dailyGifts = dm->dailyGifts;
}
