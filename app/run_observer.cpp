/*
 * Measures a run by difference. Begin copies the stored counters, Frame adds up the growth of
 * matches played and won, and Finish subtracts the starting values of the other counters. Before
 * Begin, Frame does nothing and Finish fills in just the frame count, simulated time and node
 * peak.
 */
#include "app/run_observer.hpp"

#include <algorithm>
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"

using qv::PlayerPrefs;

void RunObserver::Begin() {
    begun_ = true;
    // The last seen value starts equal to the stored one, so the first Frame adds just what was
    // played since Begin.
    lastPlayed_ = playedAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::countPlayModeCampain);
    lastWon_ = wonAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::countPassLevel);
    enemiesAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::enemyCount);
    headshotsAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::headshotCount);
    arrowsAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount);
    levelAtStart_ = PlayerPrefs::GetInt(GamePlayVariable::level);
}

void RunObserver::Frame(const qv::Scene& scene) {
    if (!begun_) return;
    peakNodes_ = std::max(peakNodes_, scene.peakLiveNodeCount());
    // Matches played and levels won today: counted as they grow, so a new day's reset to 0
    // does not lose the run's earlier matches.
    static const std::string playedKey = GamePlayVariable::countPlayModeCampain;  // read every frame
    static const std::string wonKey = GamePlayVariable::countPassLevel;
    int played = PlayerPrefs::GetInt(playedKey);
    int won = PlayerPrefs::GetInt(wonKey);
    // Going from 5 to 6 adds 1. If the counter then restarts and reads 1, that is below 6, so the
    // 1 itself is added.
    played_ += played >= lastPlayed_ ? played - lastPlayed_ : played;
    won_ += won >= lastWon_ ? won - lastWon_ : won;
    lastPlayed_ = played;
    lastWon_ = won;
}

void RunObserver::Finish(RunReport& report) const {
    report.frames = qv::Time::frameCount;
    report.simSeconds = qv::Time::time;
    report.peakLiveNodes = peakNodes_;
    if (!begun_) return;
    report.levelsPlayed = played_;
    report.levelsWon = won_;
    // Losses and bosses are derived from the match counts: 7 played and 4 won reports 3 lost and 4
    // bosses killed.
    report.levelsLost = played_ - won_;
    report.bossesKilled = won_;
    report.enemiesKilled = PlayerPrefs::GetInt(GamePlayVariable::enemyCount) - enemiesAtStart_;
    report.headshots = PlayerPrefs::GetInt(GamePlayVariable::headshotCount) - headshotsAtStart_;
    report.arrowsFired = PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount) - arrowsAtStart_;
    // Without a live controller the level comes from the prefs, and gold and scores keep what the
    // report already held.
    if (const GameController* gc = GameController::instance) {
        report.finalLevel = gc->level;
        report.gold = gc->gold;
        report.score = gc->score;
        report.bestScore = gc->bestScore;
        report.score1 = gc->score1;
        report.score2 = gc->score2;
        report.headshots1 = gc->headShot1;
        report.headshots2 = gc->headShot2;
    } else {
        report.finalLevel = PlayerPrefs::GetInt(GamePlayVariable::level);
    }
}
