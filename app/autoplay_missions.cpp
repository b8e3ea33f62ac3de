// The autoplay player on the mission panel: after every level it goes home from the end panel,
// opens the mission panel, claims every done row of every day of the board (today's first, then
// the days whose tab carries a dot), takes the big gift when the board's score has reached it,
// and goes back, all by tapping as a finger does.
#include "app/autoplay_player.hpp"
#include "app/run_report.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

namespace {

// How long the visit waits for the score bar to reach the big gift after the last claim.
constexpr float kGiftWaitSeconds = 4.f;
// How long the end of the run waits for the last level's visit.
constexpr float kLastVisitSeconds = 40.f;
// How long the way to the panel may be blocked before the visit is given up.
constexpr float kGiveUpSeconds = 20.f;

DailyBonusManager* Missions() {
    DailyBonusManager* dm = DailyBonusManager::instance;
    return dm && dm->hasMissionContent && dm->dailyMissionPanel && dm->haveGiftMission ? dm : nullptr;
}

}  // namespace

bool AutoplayPlayer::WantsMissionVisit() const { return Missions() != nullptr && missionVisitedFor_ < levelsPlayed_; }

bool AutoplayPlayer::MissionVisitOwed() const {
    return WantsMissionVisit() && qv::Time::time - lastProgressAt_ < kLastVisitSeconds;
}

bool AutoplayPlayer::HandleMissions() {
    DailyBonusManager* dm = Missions();
    UIManager* ui = UIManager::instance;
    if (!dm || !ui) return false;
    // The big gift's panel: taken.
    if (qv::IsShown(dm->GetGiftDailyMissionPanel)) {
        PressIfReady(missionGiftClaim_, dm->GetGiftDailyMissionPanel.get());
        return true;
    }
    if (qv::IsShown(dm->dailyMissionPanel)) {
        qv::Node* panel = dm->dailyMissionPanel.get();
        if (!inMissionVisit_) {
            inMissionVisit_ = true;  // opened some other way: the visit is the same
            giftWaitUntil_ = -1.f;
        }
        // 1. Every row of the day on show that can be claimed (a reward panel over them waits).
        bool seen = false;
        for (Watch& w : missionClaims_) {
            if (PressIfReady(w, panel)) {
                ++missionTaps_;
                giftWaitUntil_ = qv::Time::time + kGiftWaitSeconds;
                return true;
            }
            seen = seen || w.seenAt >= 0.f;
        }
        if (seen) return true;
        // 2. The big gift, once the bar has counted up to it.
        if (PressIfReady(missionReward_, panel)) return true;
        if (missionReward_.seenAt >= 0.f) return true;
        // Only inside the wait is it asked whether the gift is due (the board is decoded from the
        // profile for that).
        if (qv::Time::time < giftWaitUntil_ && qv::PlayerPrefs::GetInt(GamePlayVariable::isRewarded, 0) == 0 &&
            dm->BoardScore() >= DailyBonusManager::kScoreReward)
            return true;
        // 3. Another day with something to claim.
        for (int d = 0; d < kMissionDays; ++d) {
            if (d == dm->curMissionDay || !qv::IsShown(dm->notiGiftMission[static_cast<size_t>(d)])) continue;
            if (PressIfReady(missionTabs_[static_cast<size_t>(d)], panel)) return true;
            if (missionTabs_[static_cast<size_t>(d)].seenAt >= 0.f) return true;
        }
        // 4. Back to the menu.
        if (PressIfReady(missionBack_, panel)) {
            inMissionVisit_ = false;
            missionPending_ = false;
            missionVisitedFor_ = levelsPlayed_;
        }
        return true;
    }
    inMissionVisit_ = false;
    // After a level: home from the end panel (the bow store's visit, when it has one to make,
    // follows the missions').
    if (!missionPending_ && WantsMissionVisit() && (ReadyToPress(Panel::NextLevel) || ReadyToPress(Panel::Replay))) {
        missionPending_ = true;
        missionPendingSince_ = qv::Time::time;
        if (qv::IsShown(ui->endWinModeCampainPanel) && WantsBowStore()) storePending_ = true;
    }
    if (!missionPending_) return false;
    // Something else holds the screen for too long: this level's visit is given up.
    if (qv::Time::time - missionPendingSince_ > kGiveUpSeconds) {
        qv::Log::Warning("autoplay: the mission panel could not be reached; this level's visit is skipped");
        missionPending_ = false;
        missionVisitedFor_ = levelsPlayed_;
        return false;
    }
    if (qv::IsShown(ui->endWinModeCampainPanel)) {
        PressIfReady(Panel::HomeWin);
        return true;
    }
    if (qv::IsShown(ui->endLoseModeCampainPanel)) {
        PressIfReady(Panel::HomeLose);
        return true;
    }
    // On the main panel: the mission button (while something covers it, the other panels'
    // handlers deal with that first).
    if (PressIfReady(Panel::MissionBtn)) return true;
    return watches_[static_cast<size_t>(Panel::MissionBtn)].seenAt >= 0.f;
}

void AutoplayPlayer::FillMissions(RunReport& report) const {
    if (const DailyBonusManager* dm = DailyBonusManager::instance) {
        report.missionsClaimed = dm->missionsClaimed;
        report.missionScore = dm->hasMissionContent ? dm->BoardScore() : 0;
    }
}
