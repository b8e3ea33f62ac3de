// The autoplay player on the whole game, headless: it plays campaign levels through the screen's
// touches from a fresh profile, and the same seed plays the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/autoplay_player.hpp"
#include "app/autoplay_two_player.hpp"
#include "app/run_report.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/core/node.hpp"
#include "match/ui_manager.hpp"
#include "engine/platform/settings.hpp"
#include "support/game_harness.hpp"

namespace {

struct Played {
    RunReport report;
    nlohmann::json json;
    bool done = false;
    int shots = 0, taps = 0, heals = 0, shields = 0;
    int usedHeals = 0, usedShields = 0;  // as the game counted them
    std::vector<int> bowLevels;          // "BowLevel" at the end
    int curBow = 0;                      // "CurBow" at the end
    int claimedRows = 0;                 // mission rows stored as claimed at the end
};

Played Play(uint64_t seed, int levels, const std::function<void()>& profile = {}, float maxSeconds = 1500.f) {
    GameHarness::Options o;
    o.seed = seed;
    o.profile = [profile] {
        if (profile) profile();
        AutoplayPlayer::PrepareProfile();
    };
    GameHarness h(o);
    Played out;
    if (!h.started()) return out;
    AutoplayPlayer::Settings s;
    s.levels = levels;
    AutoplayPlayer autoplay(s);
    while (!autoplay.done() && qv::Time::time < maxSeconds) {
        autoplay.BeforeFrame();
        h.app().Step();
    }
    out.done = autoplay.done();
    out.shots = autoplay.shotsAimed();
    out.taps = autoplay.taps();
    out.heals = autoplay.healTaps();
    out.shields = autoplay.shieldTaps();
    out.usedHeals = qv::PlayerPrefs::GetInt(GamePlayVariable::countUseHeal, 0);
    out.usedShields = qv::PlayerPrefs::GetInt(GamePlayVariable::countUseShield, 0);
    out.bowLevels = PrefsArrayStore::GetIntArray(GamePlayVariable::bowLevel);
    out.curBow = qv::PlayerPrefs::GetInt(GamePlayVariable::curBow, 0);
    for (const char* day : GamePlayVariable::days)
        for (int state : PrefsArrayStore::GetIntArray(day)) out.claimedRows += state == 2;
    out.report.seed = seed;
    autoplay.Fill(out.report, &h.scene());
    RunStats noClock;
    out.json = out.report.ToJson(noClock);
    for (const char* wall : {"wall_seconds", "frame_ms_p50", "frame_ms_p99", "startup_ms"}) out.json.erase(wall);
    return out;
}

}  // namespace

TEST(Autoplay, PlaysThreeLevelsFromAFreshProfileAndReportsThem) {
    const Played p = Play(7, 3);
    ASSERT_TRUE(p.done) << "three levels were not over in the time allowed";
    const RunReport& r = p.report;
    EXPECT_EQ(r.levelsPlayed, 3);
    EXPECT_EQ(r.levelsWon + r.levelsLost, 3);
    // A fresh profile starts at level 1 and every win raises it by one.
    EXPECT_EQ(r.finalLevel, 1 + r.levelsWon);
    EXPECT_EQ(r.bossesKilled, r.levelsWon);
    EXPECT_GT(r.levelsWon, 0);
    EXPECT_GT(r.enemiesKilled, 0);
    // Every shot was a drag of the finger the player's own control turned into arrows.
    EXPECT_GT(p.shots, r.enemiesKilled);
    EXPECT_GE(r.arrowsFired, p.shots / 2);
    EXPECT_LE(r.headshots, r.enemiesKilled + r.bossesKilled);
    EXPECT_GT(r.score, 0);
    EXPECT_GE(r.bestScore, r.score);
    EXPECT_GT(r.gold, 0);
    EXPECT_GT(r.simSeconds, 20.0);
    EXPECT_GT(r.frames, 60L * 20);
    EXPECT_GT(r.peakLiveNodes, 0);
    // The item tutorial of the first kill waited for heal to be pressed, and it was.
    EXPECT_GE(p.heals, 1);
    EXPECT_EQ(p.usedHeals, p.heals);
    // The win panels' next-level buttons were pressed like any others.
    EXPECT_GE(p.taps, r.levelsWon - 1);
    // After each level it went to the mission panel and claimed what was done there.
    EXPECT_GT(r.missionsClaimed, 0);
    EXPECT_EQ(r.missionsClaimed, p.claimedRows);
    EXPECT_GT(r.missionScore, 0);
    for (const char* key : {"seed", "levels_played", "levels_won", "levels_lost", "final_level", "enemies_killed",
                            "bosses_killed", "headshots", "arrows_fired", "gold", "score", "best_score", "frames",
                            "sim_seconds", "peak_live_nodes", "missions_claimed", "mission_score"})
        EXPECT_TRUE(p.json.contains(key)) << key;
}

TEST(Autoplay, FinishesTheFirstBlackListRunAndTakesItsWheelPrize) {
    // Levels 1 to 3 are the first run: the fourth level is played after its prize was taken.
    const Played p = Play(7, 4);
    ASSERT_TRUE(p.done);
    ASSERT_GE(p.report.levelsWon, 3) << "the run was not finished; nothing to check";
    EXPECT_EQ(p.report.blackListRuns, 1);
    ASSERT_FALSE(p.report.wheelPrizes.empty()) << "the wheel's prize was not taken";
    EXPECT_LE(p.report.wheelPrizes.size(), 2u) << "a free spin and at most one by video";
    EXPECT_TRUE(p.json.contains("blacklist_runs"));
    EXPECT_EQ(p.json["wheel_prizes"].size(), p.report.wheelPrizes.size());
    EXPECT_GE(p.report.blackListViews, 1) << "the list was looked at from the main menu";
    // Taken and settled: no prize is left owed, and the next run is stored from level 4.
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(GamePlayVariable::blackListPrize));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::startLv, 0), 4);
}

TEST(Autoplay, TheSameSeedPlaysTheSameRun) {
    const Played a = Play(7, 3), b = Play(7, 3);
    ASSERT_TRUE(a.done && b.done);
    EXPECT_EQ(a.json, b.json) << a.json.dump(1) << "\n" << b.json.dump(1);
    // Another seed is another run.
    const Played c = Play(8, 3);
    EXPECT_NE(a.json, c.json);
}

TEST(Autoplay, AtAHardLevelItFightsOnThroughRevivesAndReplays) {
    // Level 200: two enemies at a time with most of their arrows aimed to hit. (A player this far
    // has earned the outfits its passed levels give, and wears the best of them.)
    constexpr int kHardLevel = 200;
    // A profile that has played before (its first-run defaults are not written again).
    // Which run dies where moves with any change to play, so a few seeds are played: every one
    // plays its levels, and the hard fight shows every answer in one of them.
    bool revivedAndReplayed = false, usedBoth = false;
    for (uint64_t seed = 3; seed <= 10 && !(revivedAndReplayed && usedBoth); ++seed) {
        const Played p = Play(seed, 3, [] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstPlay, 1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::level, kHardLevel);
            qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::heal, 3);
            qv::PlayerPrefs::SetInt(GamePlayVariable::shield, 3);
        });
        ASSERT_TRUE(p.done) << seed;
        EXPECT_EQ(p.report.levelsPlayed, 3) << seed;
        EXPECT_EQ(p.report.finalLevel, kHardLevel + p.report.levelsWon) << seed;
        EXPECT_GT(p.report.enemiesKilled, 0) << seed;
        // The game used no more items than were pressed for. (A press can come too late: the
        // fighter dies while the finger is still on the button.)
        EXPECT_LE(p.usedHeals, p.heals) << seed;
        EXPECT_LE(p.usedShields, p.shields) << seed;
        // Dying, the revive's video is watched, and a lost level is replayed.
        revivedAndReplayed |= p.report.revives >= 1 && p.report.levelsLost >= 1;
        // Hurt, it pressed heal and shield, and the game used the items.
        usedBoth |= p.usedHeals >= 1 && p.usedShields >= 1;
    }
    EXPECT_TRUE(revivedAndReplayed);
    EXPECT_TRUE(usedBoth);
}

TEST(Autoplay, AfterAWinItBuysASpinUpgradesAndTakesUpItsStrongestBow) {
    // Two levels: the first win takes it to the store (coins for spins, pieces for an upgrade),
    // the second is played with what it took up there.
    const Played p = Play(9, 2, [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, 4);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::gold, 700);
        PrefsArrayStore::SetIntArray(GamePlayVariable::bowUnlocked, {0, 9, 9, 9, 9});
    });
    ASSERT_TRUE(p.done);
    const RunReport& r = p.report;
    ASSERT_GE(r.levelsWon, 1);
    EXPECT_GE(r.spins, 1);
    EXPECT_GE(r.bowUpgrades, 1);
    // Bow 0, bow 9, the four bonus bows and what the spins gave.
    EXPECT_GE(r.bowsOwned, 6 + 1);
    ASSERT_GT(p.bowLevels.size(), 9u);
    EXPECT_EQ(p.bowLevels[9], 1);
    // The twig bow it started with is the weakest there is: it fights with something better.
    EXPECT_NE(p.curBow, 0);
    for (const char* key : {"bows_owned", "bow_upgrades", "spins"}) EXPECT_TRUE(p.json.contains(key)) << key;
}

TEST(Autoplay, BackOnTheMenuItWearsTheOutfitThatGivesMostHealthAndUpgradesIt) {
    // It wears the Scout (+2 health) and owns the Pharaoh (+10): the store is worth a visit.
    const Played p = Play(9, 2, [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, 4);
        qv::PlayerPrefs::SetInt(GamePlayVariable::gold, 5000);
        PrefsArrayStore::SetIntArray(GamePlayVariable::outfitUnlocked, {3, 12});
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, 2);
    });
    ASSERT_TRUE(p.done);
    const RunReport& r = p.report;
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::curOutfit, -1), 11);
    const std::vector<int> levels = PrefsArrayStore::GetIntArray(GamePlayVariable::outfitLevel);
    ASSERT_GT(levels.size(), 11u);
    EXPECT_GE(levels[11], 1);
    EXPECT_EQ(r.outfitUpgrades, levels[11]) << "only the worn outfit is upgraded";
    // The Scout, the Pharaoh and the two bonus outfits at least.
    EXPECT_GE(r.outfitsOwned, 4);
    for (const char* key : {"outfits_owned", "outfit_upgrades"}) EXPECT_TRUE(p.json.contains(key)) << key;
}

TEST(Autoplay, ClimbsTheVideoLadderTheNewDayOpensWhileVideosComeAndClosesItWhenNoneDoes) {
    const struct {
        const char* ads;
        int rungs;
    } cases[] = {{"instant", 5}, {"no-fill", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ads);
        const Played p = Play(7, 1, [&c] { qv::Settings::Override("ads.mode", c.ads); });
        ASSERT_TRUE(p.done);
        EXPECT_EQ(p.report.levelsPlayed, 1);
        EXPECT_EQ(p.json["ladder_rungs"], c.rungs);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countWatchAdsBonus, -1), c.rungs);
        // Each rung's bow was received: the day's five are owned after a full climb.
        const std::vector<int> day = PrefsArrayStore::GetIntArray(GamePlayVariable::idBowBonusWatAdsBonusPanel);
        const std::vector<int> owned = PrefsArrayStore::GetIntArray(GamePlayVariable::bowUnlocked);
        ASSERT_EQ(day.size(), 5u);
        for (int r = 0; r < c.rungs; ++r)
            EXPECT_NE(std::find(owned.begin(), owned.end(), day[static_cast<size_t>(r)]), owned.end()) << "rung " << r;
    }
}

TEST(Autoplay, AfterALevelItTakesTheBigGiftOfABoardPastAThousandPoints) {
    // The first week's last day with every row claimed.
    const Played p = Play(7, 1, [] {
        qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstPlay, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, 4);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstMission, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::dayMission, 7);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 1);
        LocalDate::WritePref(GamePlayVariable::lastOpenDayMission, LocalDate::Today());
        for (const char* day : GamePlayVariable::days) PrefsArrayStore::SetIntArray(day, {2, 2, 2, 2, 2, 2});
    });
    ASSERT_TRUE(p.done);
    EXPECT_EQ(p.report.levelsPlayed, 1);
    ASSERT_GE(p.report.missionScore, 1000);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::isRewarded, 0), 1);
    const std::vector<int> owned = PrefsArrayStore::GetIntArray(GamePlayVariable::bowUnlocked);
    EXPECT_EQ(std::count(owned.begin(), owned.end(), 34), 3);
    EXPECT_EQ(p.report.missionsClaimed, 0);  // nothing was left to claim
}

TEST(Autoplay, TheTwoPlayerRunClosesTheLadderANewDayOpensThenPlaysAndTakesTheDailyGift) {
    // A fresh profile: the day step opens the video ladder over the menu (it used to keep the
    // two-player button covered for good), the first match's end brings the calendar.
    GameHarness::Options o;
    o.seed = 7;
    o.profile = [] { AutoplayPlayer::PrepareProfile(); };
    GameHarness h(o);
    ASSERT_TRUE(h.started());
    h.app().Step();
    ASSERT_TRUE(qv::IsShown(UIManager::instance->watchAdsBonusPanel));
    AutoplayTwoPlayer autoplay;
    while (!autoplay.matchEnded() && qv::Time::time < 400.f) {
        autoplay.BeforeFrame();
        h.app().Step();
    }
    ASSERT_TRUE(autoplay.matchEnded());
    EXPECT_FALSE(qv::IsShown(UIManager::instance->watchAdsBonusPanel));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countPlayMode2Player, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::day, 0), 1);
    RunReport report;
    autoplay.Fill(report);
    EXPECT_EQ(report.dailyGifts, 1);
}
