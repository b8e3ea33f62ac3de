// The day step at the game scene's start on the whole game, headless: the mission day, the
// daily resets, the weekly boards and the same-day compensation check.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/daily_bonus_manager.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/ui_manager.hpp"
#include "support/dated_game.hpp"
#include "support/game_harness.hpp"

namespace {

using G = GamePlayVariable;

const LocalDate kToday{2027, 1, 10};

// Every value the day step starts again on a new day.
const char* const kDaily[] = {G::countPlayModeCampain, G::countPlayMode2Player, G::countWinAbsolute, G::countUseShield,
                              G::countUseHeal,         G::countShareGame,       G::countPassLevel,   G::countWatchAds,
                              G::countWatchAdsBonus,   G::isWatchAdsVideo,      G::isFreeRefresh};

// A game started on `today` on a profile whose missions stood at mission day `dayMission`, last
// stepped on `last`.
struct StepGame : DatedGame {
    StepGame(LocalDate day, const std::function<void()>& profile) : DatedGame(day, profile) {}

    static std::function<void()> Missions(int dayMission, LocalDate last, const std::function<void()>& more = {}) {
        return [=] {
            qv::PlayerPrefs::SetInt(G::isFirstMission, 1);
            qv::PlayerPrefs::SetInt(G::dayMission, dayMission);
            LocalDate::WritePref(G::lastOpenDayMission, last);
            for (const char* key : kDaily) qv::PlayerPrefs::SetInt(key, 3);
            PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {4, 8, 15, 16, 23});
            if (more) more();
        };
    }
};

std::vector<int> Zeros(size_t n) { return std::vector<int>(n, 0); }

TEST(DayStep, TheFirstStartSetsUpMissionDayOneWithEmptyBoards) {
    StepGame g(kToday, {});
    ASSERT_TRUE(g.h->started());
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isFirstMission, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetString(G::lastOpenDayMission, ""), "2027-01-10 00:00:00");
    for (const char* key : G::days) EXPECT_EQ(PrefsArrayStore::GetIntArray(key), Zeros(6)) << key;
    EXPECT_EQ(g.dm().lastOpenedDaysMission, 1);
    EXPECT_TRUE(g.dm().hasMissionContent);
    // Today's board is the first week's first day.
    const MissionConvertlanguage* first = g.dm().MissionRecordOf(MissionStore::TodayIndex(1), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, &g.dm().missionListAsset.dataMissions[0].mission[0]);
}

struct StepCase {
    const char* name;
    LocalDate last, today;
    bool newDay;
};

class DayStepDays : public ::testing::TestWithParam<StepCase> {};

TEST_P(DayStepDays, ANewCalendarDayIsOneStepAndStartsTheDailyValuesAgain) {
    const StepCase& c = GetParam();
    StepGame g(c.today, StepGame::Missions(3, c.last));
    ASSERT_TRUE(g.h->started());
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), c.newDay ? 4 : 3);
    for (const char* key : kDaily) EXPECT_EQ(qv::PlayerPrefs::GetInt(key, -1), c.newDay ? 0 : 3) << key;
    EXPECT_EQ(GameController::instance->countWatchAdsBonus, c.newDay ? 0 : 3);
    // A new day empties the bows of the day and opens the ladder, which draws the new day's five.
    const std::vector<int> stored = PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel);
    if (c.newDay) {
        EXPECT_TRUE(WatchAdsBonusRungs::IsValidBows(stored, static_cast<int>(GameController::instance->bows.size())));
        EXPECT_TRUE(UIManager::IsShown(UIManager::instance->watchAdsBonusPanel));
    } else {
        EXPECT_EQ(stored, (std::vector<int>{4, 8, 15, 16, 23}));
        EXPECT_FALSE(UIManager::IsShown(UIManager::instance->watchAdsBonusPanel));
    }
    EXPECT_EQ(UIManager::instance->idBowBonusWatAdsBonusPanel, stored);
    EXPECT_EQ(LocalDate::ReadPref(G::lastOpenDayMission, {}), c.newDay ? c.today : c.last);
}

INSTANTIATE_TEST_SUITE_P(Calendar, DayStepDays,
                         ::testing::Values(StepCase{"NextDay", {2027, 1, 9}, {2027, 1, 10}, true},
                                           StepCase{"ThreeDaysAway", {2027, 1, 6}, {2027, 1, 10}, true},
                                           StepCase{"MonthEnd", {2027, 4, 30}, {2027, 5, 1}, true},
                                           StepCase{"YearEnd", {2027, 12, 31}, {2028, 1, 1}, true},
                                           StepCase{"ClockForward", {2027, 3, 27}, {2027, 3, 28}, true},
                                           StepCase{"SameDay", {2027, 1, 10}, {2027, 1, 10}, false},
                                           StepCase{"ClockSetBack", {2027, 1, 12}, {2027, 1, 10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The weekly board as stored: picks inside their pools, and each day's bow from the tier its
// bow pick names (none beyond the tiers).
void ExpectWeeklyBoard(const DailyBonusManager& dm) {
    const int tiers[5][2] = {{1, 5}, {6, 11}, {12, 17}, {18, 23}, {24, 29}};
    const std::vector<int> bows = PrefsArrayStore::GetIntArray(G::countMission);
    ASSERT_EQ(bows.size(), 7u);
    for (int d = 0; d < 7; ++d) {
        const std::vector<int> picks = PrefsArrayStore::GetIntArray(G::daysWeek[d]);
        ASSERT_EQ(picks.size(), 6u) << "day " << d + 1;
        for (int s = 0; s < 6; ++s) {
            EXPECT_GE(picks[static_cast<size_t>(s)], 0);
            EXPECT_LT(picks[static_cast<size_t>(s)],
                      static_cast<int>(dm.weekMissionListAsset.weekMissions[static_cast<size_t>(s)].contentWeekMissions.size()));
        }
        const int p = picks[1], bow = bows[static_cast<size_t>(d)];
        if (p >= 5) {
            EXPECT_EQ(bow, 0) << "day " << d + 1;
        } else {
            EXPECT_GE(bow, tiers[p][0]) << "day " << d + 1;
            EXPECT_LE(bow, tiers[p][1]) << "day " << d + 1;
        }
        EXPECT_EQ(PrefsArrayStore::GetIntArray(G::days[d]), Zeros(6)) << "day " << d + 1;
    }
}

TEST(DayStep, MissionDaySevenToEightBuildsTheFirstWeeklyBoardAndClearsTheGift) {
    StepGame g(kToday, StepGame::Missions(7, kToday.AddDays(-1), [] {
        qv::PlayerPrefs::SetInt(G::isRewarded, 1);
        qv::PlayerPrefs::SetInt(G::isRewarded300Point, 1);
        PrefsArrayStore::SetIntArray(G::day3, {2, 2, 1, 0, 2, 1});
    }));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 8);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isRewarded, -1), 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isRewarded300Point, -1), 0);
    EXPECT_TRUE(GameHarness::LogContains("Set New Mission"));
    ExpectWeeklyBoard(g.dm());
    // Today is the board's first day; its rows come from the pools at today's picks.
    const std::vector<int> picks = PrefsArrayStore::GetIntArray(G::day1Week);
    EXPECT_EQ(g.dm().MissionRecordOf(0, 2), &g.dm().weekMissionListAsset.weekMissions[2].contentWeekMissions[static_cast<size_t>(picks[2])]);
}

TEST(DayStep, OnlyEverySeventhMissionDayBuildsABoard) {
    for (int before : {8, 13, 14}) {
        StepGame g(kToday, StepGame::Missions(before, kToday.AddDays(-1), [] {
            for (int d = 0; d < 7; ++d) PrefsArrayStore::SetIntArray(G::daysWeek[d], {0, 0, 0, 0, 0, 0});
            PrefsArrayStore::SetIntArray(G::countMission, {1, 2, 3, 4, 5, 6, 7});
            qv::PlayerPrefs::SetInt(G::isRewarded, 1);
        }));
        const bool built = before + 1 == 15;
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isRewarded, -1), built ? 0 : 1) << before;
        EXPECT_EQ(PrefsArrayStore::GetIntArray(G::countMission) == std::vector<int>({1, 2, 3, 4, 5, 6, 7}), !built) << before;
    }
}

TEST(DayStep, AMissionDayPastEightWithoutABoardStartsTheWeeklyBoardsAgain) {
    StepGame g(kToday, StepGame::Missions(12, kToday));
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 8);
    ExpectWeeklyBoard(g.dm());
}

TEST(DayStep, ABowPickBeyondTheTiersLeavesTheDaysBowAtZero) {
    StepGame g(kToday, StepGame::Missions(3, kToday));
    DailyBonusManager& dm = g.dm();
    // A bow pool of twelve: most picks lie beyond the five tiers.
    auto& pool = dm.weekMissionListAsset.weekMissions[1].contentWeekMissions;
    const ContentWeekMission first = pool.front();
    pool.resize(12, first);
    std::set<bool> seen;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        qv::Random::InitState(seed);
        dm.SetNewMission();
        ExpectWeeklyBoard(dm);
        for (int d = 0; d < 7; ++d) seen.insert(PrefsArrayStore::GetIntArray(G::daysWeek[d])[1] >= 5);
    }
    EXPECT_EQ(seen.size(), 2u) << "both a tier pick and a pick beyond the tiers were drawn";
}

TEST(DayStep, TheSameDayChecksTheCompensationOnce) {
    // Below level 2 the offer never shows: it counts as handled at once.
    {
        StepGame g(kToday, StepGame::Missions(3, kToday, [] { qv::PlayerPrefs::SetInt(G::level, 1); }));
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isReceiveRecompense, 0), 1);
    }
    // From level 2 its panel stores the marker with its payment, not the day step.
    {
        StepGame g(kToday, StepGame::Missions(3, kToday, [] {
            // Past the first run, so the first-run level does not replace it.
            qv::PlayerPrefs::SetInt(G::isFirstPlay, 1);
            qv::PlayerPrefs::SetInt(G::level, 4);
        }));
        ASSERT_EQ(GameController::instance->level, 4);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isReceiveRecompense, 0), 0);
    }
    // On a new day the ladder opens instead and the compensation waits.
    {
        StepGame g(kToday, StepGame::Missions(3, kToday.AddDays(-1), [] { qv::PlayerPrefs::SetInt(G::level, 1); }));
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isReceiveRecompense, 0), 0);
    }
}

TEST(DayStep, DamagedStoredValuesAreLoggedAndMended) {
    {
        // A date that does not read: today is stored and nothing steps; tomorrow steps again.
        StepGame g(kToday, StepGame::Missions(3, kToday, [] { qv::PlayerPrefs::SetString(G::lastOpenDayMission, "1/10/2027"); }));
        EXPECT_TRUE(GameHarness::LogContains("\"LastOpenDayMission\" = \"1/10/2027\" is not a date"));
        EXPECT_EQ(qv::PlayerPrefs::GetString(G::lastOpenDayMission, ""), "2027-01-10 00:00:00");
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 3);
        g.today = kToday.AddDays(1);
        g.dm().UpdateDateDataDailyMission();
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 4);
    }
    {
        // Set up with no mission day: day 1's board.
        StepGame g(kToday, StepGame::Missions(-4, kToday));
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::dayMission, 0), 1);
        EXPECT_TRUE(GameHarness::LogContains("\"DayMission\" = -4 is below 0"));
    }
}

}  // namespace
