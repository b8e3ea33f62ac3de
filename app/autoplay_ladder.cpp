// The autoplay player and the video ladder: when the ladder is up (a new day opens it) it
// watches the current rung's video, on the reward panel it takes up the rung's bow when it is the
// strongest it owns, and it takes the compensation gift. A video that does not come (no fill, or
// closed early) ends the visit: the ladder is closed.
#include "app/autoplay_player.hpp"
#include "app/run_report.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "match/ui_manager.hpp"

namespace {

// Seconds a person waits for a video that was asked for before giving up on it.
constexpr float kVideoPatience = 3.f;
// Presses of the watch button for one rung before a person gives up on the videos.
constexpr int kTries = 3;

}  // namespace

bool AutoplayPlayer::HandleWatchAdsBonus() {
    UIManager* ui = UIManager::instance;
    const GameController* gc = GameController::instance;
    if (!ui || !gc) return false;
    if (qv::IsShown(ui->recompensePanel)) {
        PressIfReady(Panel::RecompenseOk);
        return true;
    }
    if (qv::IsShown(ui->getVideoRewardPanel)) {
        const int k = ui->rungGetVideoRewardPanel;
        const int bow = k >= 0 && k < static_cast<int>(ui->idBowBonusWatAdsBonusPanel.size())
                            ? ui->idBowBonusWatAdsBonusPanel[static_cast<size_t>(k)]
                            : -1;
        const bool equip = bow >= 0 && bow != gc->currentBow && bow == StrongestOwnedBow();
        PressIfReady(equip ? Panel::LadderEquip : Panel::LadderNoThanks);
        return true;
    }
    if (!qv::IsShown(ui->watchAdsBonusPanel)) {
        ladderAskedRung_ = -1;
        ladderTries_ = 0;
        return false;
    }
    const int rung = gc->countWatchAdsBonus;
    const float now = qv::Time::time;
    if (ladderAskedRung_ != rung) {
        ladderAskedRung_ = -1;
        ladderTries_ = 0;
    }
    const bool waiting = ladderAskedRung_ == rung && now < ladderAskedAt_ + kVideoPatience;
    if (waiting) return true;
    const bool watchable = rung >= 0 && rung < UIManager::kRungsWatchAdsBonus && !qv::IsShown(ui->maskWatchAdsBonusPanel);
    if (watchable && ladderTries_ < kTries) {
        if (PressIfReady(Panel::LadderWatch)) {
            ladderAskedRung_ = rung;
            ladderAskedAt_ = now;
            ++ladderTries_;
        }
        return true;
    }
    // Nothing to watch, or the video did not come after a few tries: the ladder is closed.
    if (PressIfReady(Panel::LadderBack)) {
        ladderAskedRung_ = -1;
        ladderTries_ = 0;
    }
    return true;
}

void AutoplayPlayer::FillLadder(RunReport& report) const {
    if (const UIManager* ui = UIManager::instance) report.ladderRungs = ui->rungsPaidWatchAdsBonus;
}
