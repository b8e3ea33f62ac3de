// The autoplay players and the daily calendar: after the first match of a run they wait for the
// check, and when the calendar comes up they take the day's gift with OK (the campaign player
// through its watched buttons, the two-player one with a finger of its own before the run ends).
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

bool AutoplayTwoPlayer::HandleDailyBonus() {
    const DailyBonusManager* dm = DailyBonusManager::instance;
    if (!dm) return false;
    if (dailyTapFrames_ >= 0) {
        if (++dailyTapFrames_ >= 4) {
            qv::Input::InjectTouchUp(kFirstFingerId + 2, dailyTapPoint_);
            dailyTapFrames_ = -1;
        }
        return true;
    }
    if (dm->IsCheckingDaily()) return true;
    if (!qv::IsShown(dm->dailyBonusPanel)) return false;
    qv::Button* ok = dm->okBtn.get();
    const qv::UIRect* rect = ok && ok->node()->activeInHierarchy() ? ok->node()->GetComponent<qv::UIRect>() : nullptr;
    if (!rect) {
        dailySeenAt_ = -1.f;
        return true;
    }
    // A moment to see the OK come up and reach for it.
    if (dailySeenAt_ < 0.f) dailySeenAt_ = qv::Time::time + qv::Random::Range(0.45f, 0.9f);
    if (qv::Time::time < dailySeenAt_) return true;
    dailyTapPoint_ = rect->screenCenter();
    qv::Input::InjectTouchDown(kFirstFingerId + 2, dailyTapPoint_);
    dailyTapFrames_ = 0;
    dailySeenAt_ = -1.f;
    return true;
}

void AutoplayTwoPlayer::FillDaily(RunReport& report) const {
    if (const DailyBonusManager* dm = DailyBonusManager::instance) report.dailyGifts = dm->dailyGifts;
}
