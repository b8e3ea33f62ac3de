// The autoplay player and the daily calendar: after the first match of a run it waits for the
// check, and when the calendar comes up it takes the day's gift with OK.
#include "app/autoplay_player.hpp"
#include "app/run_report.hpp"
#include "engine/core/node.hpp"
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
