/*
 * Turns the filled report and the wall-clock stats into one JSON object and writes it as indented
 * text. Write opens the file before it calls ToJson, so an existing report at that path is emptied
 * first.
 */
#include "app/run_report.hpp"

#include <cmath>
#include <fstream>

#include "engine/core/log.hpp"

namespace {
// Scales, rounds and scales back: 12.34567 becomes 12345.67, then 12346, then 12.346.
double Round3(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

nlohmann::json RunReport::ToJson(const RunStats& stats) const {
    // This JSON type keeps its keys sorted, so the order of the assignments below does not show in
    // the file.
    nlohmann::json j;
    j["seed"] = seed;
    j["levels_played"] = levelsPlayed;
    j["levels_won"] = levelsWon;
    j["levels_lost"] = levelsLost;
    j["revives"] = revives;
    j["final_level"] = finalLevel;
    j["enemies_killed"] = enemiesKilled;
    j["bosses_killed"] = bossesKilled;
    j["headshots"] = headshots;
    j["arrows_fired"] = arrowsFired;
    j["gold"] = gold;
    j["score"] = score;
    j["best_score"] = bestScore;
    // These keys are left out of a one-player report, so a reader must test for them instead of
    // expecting zeros.
    if (twoPlayer) {
        j["score1"] = score1;
        j["score2"] = score2;
        j["headshots1"] = headshots1;
        j["headshots2"] = headshots2;
        j["result"] = result;
    }
    j["noel_boxes_opened"] = noelBoxesOpened;
    j["noel_gifts_shot"] = noelGiftsShot;
    j["bows_owned"] = bowsOwned;
    j["bow_upgrades"] = bowUpgrades;
    j["spins"] = spins;
    j["outfits_owned"] = outfitsOwned;
    j["outfit_upgrades"] = outfitUpgrades;
    j["daily_gifts"] = dailyGifts;
    j["missions_claimed"] = missionsClaimed;
    j["mission_score"] = missionScore;
    j["ladder_rungs"] = ladderRungs;
    j["blacklist_runs"] = blackListRuns;
    j["wheel_prizes"] = wheelPrizes;
    j["blacklist_views"] = blackListViews;
    j["frames"] = frames;
    j["sim_seconds"] = Round3(simSeconds);
    j["peak_live_nodes"] = peakLiveNodes;
    // Wall clock: these differ between two runs of the same game.
    j["wall_seconds"] = Round3(stats.wallSeconds());
    // A percentile is the middle of a histogram bin, not a measured time, and 0 when no frame was
    // timed.
    j["frame_ms_p50"] = Round3(stats.FramePercentile(50));
    j["frame_ms_p99"] = Round3(stats.FramePercentile(99));
    j["startup_ms"] = Round3(stats.startupMs());
    return j;
}

bool RunReport::Write(const std::string& path, const RunStats& stats) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        qv::Log::Error("cannot write the report " + path);
        return false;
    }
    out << ToJson(stats).dump(2) << "\n";
    // Only what reached the file counts: a full disk fails the flush or the close, not the write.
    out.flush();
    out.close();
    // A stream stays failed once it has failed, so this one test covers the write, the flush and
    // the close. The partly written file is left in place.
    if (!out) {
        qv::Log::Error("cannot write the report " + path + " (disk full or not writable)");
        return false;
    }
    return true;
}
