#pragma once
// The --report summary of a run: what was played (from the game's own state and counters) and
// what it cost (wall clock). Everything but the wall-clock fields is the same for the same seed,
// profile and options.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_stats.hpp"

namespace qv {
class Scene;
}

struct RunReport {
    uint64_t seed = 0;
    int levelsPlayed = 0;
    int levelsWon = 0;
    int levelsLost = 0;
    int revives = 0;
    int finalLevel = 0;
    int enemiesKilled = 0;
    int bossesKilled = 0;
    int headshots = 0;
    int arrowsFired = 0;
    int gold = 0;
    int score = 0;
    int bestScore = 0;
    // Two-player matches.
    bool twoPlayer = false;
    int score1 = 0, score2 = 0, headshots1 = 0, headshots2 = 0;
    std::string result;
    // The Christmas event: menu boxes opened, falling gifts burst by the player's arrows.
    int noelBoxesOpened = 0;
    int noelGiftsShot = 0;
    // The bow store: bows the player can fight with at the end, levels bought, spins bought.
    int bowsOwned = 0;
    int bowUpgrades = 0;
    int spins = 0;
    // The outfit store: outfits owned at the end (the two bonus ones among them), levels bought.
    int outfitsOwned = 0;
    int outfitUpgrades = 0;
    // The daily calendar: gifts taken.
    int dailyGifts = 0;
    // The missions: rows claimed in this run, and the board's score (its claimed rows' points) at
    // the end.
    int missionsClaimed = 0;
    int missionScore = 0;
    // The video ladder: rungs received in the run.
    int ladderRungs = 0;
    // The black list: runs finished (the completion panel opened), the prizes taken on its
    // wheel in order ("120 coins", "bow 7", "240 coins by video", ...), list panel visits.
    int blackListRuns = 0;
    std::vector<std::string> wheelPrizes;
    int blackListViews = 0;

    long frames = 0;
    double simSeconds = 0;
    int peakLiveNodes = 0;

    nlohmann::json ToJson(const RunStats& stats) const;
    // Writes the file; false (logged) on failure.
    bool Write(const std::string& path, const RunStats& stats) const;
};
