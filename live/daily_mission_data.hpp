#pragma once
// The missions' data: the mission kinds, the authored lists (the first week's fixed boards and
// the six weekly pools, content/missions*.json) and the stored board (per-day row states, weekly
// picks, the days' bows), each read back repaired when the stored value cannot be used as it is.
#include <array>
#include <optional>
#include <string>
#include <vector>

// Stored as int in the authored files; the numbers never change.
enum class DailyMission : int {
    Earngold = 0,
    UnlockNBow = 1,
    UnlockNOutfit = 2,
    UnlockBow = 3,
    UnlockOutfit = 4,
    ReachLevel = 5,
    PlayModeCampainNTime = 6,
    PlayMode2PlayerNTime = 7,
    WinAbsoluteNTime = 8,
    UseNShield = 9,
    UseNHeal = 10,
    ShareGameNTime = 11,
    None = 12,  // always done
    CompleteAllMission = 13,
    PassNLevel = 14,
    WatchAdsNTimes = 15,
};
inline constexpr int kDailyMissionKinds = 16;

// A mission day of the seven-day board (its tab); "Day1" ... "Day7" are its stored keys.
enum class Day : int { Day1 = 0, Day2, Day3, Day4, Day5, Day6, Day7 };

inline constexpr int kMissionRows = 6;  // rows (slots) of one day's board
inline constexpr int kMissionDays = 7;  // days of one board
// Row 5 of every board is the complete-all mission; row 1 of a weekly board is the day's bow.
inline constexpr int kCompleteAllRow = 5;
inline constexpr int kBowSlot = 1;
// A row's state on its day.
inline constexpr int kMissionNotDone = 0, kMissionDone = 1, kMissionClaimed = 2;

// One mission: the first week's lists call it MissionConvertlanguage, the weekly pools
// ContentWeekMission; the fields are the same.
struct MissionConvertlanguage {
    DailyMission dailyMission = DailyMission::None;
    // The target: a count, a level, or a bow or outfit id, by kind.
    int countMission = 0;
    int score = 0;  // added to the board's score when claimed
    int gold = 0;   // coins paid when claimed
    // The description, one entry per language (TypeLanguage: English, Russian, German).
    std::vector<std::string> mission;

    // The description in `language` (the English one when that language has none).
    const std::string& Description(int language) const;
};
using ContentWeekMission = MissionConvertlanguage;

// One first-week day: its six missions in row order.
struct DataMission {
    int day = 0;
    std::array<MissionConvertlanguage, kMissionRows> mission;
};

struct MissionListAsset {
    std::vector<DataMission> dataMissions;  // one per first-week day, in day order
};

// One weekly slot's pool.
struct WeekMission {
    std::vector<ContentWeekMission> contentWeekMissions;
};

struct WeekMissionListAsset {
    std::array<WeekMission, kMissionRows> weekMissions;  // slot 0 ... 5
};

// The authored mission files. Load refuses (null, with a log line naming the file and the
// place) a file that lacks a day or a slot, has an empty pool, a record of an unknown kind, a
// negative target, score or coin amount, or a description missing in a language.
struct MissionContent {
    MissionListAsset missionListAsset;
    WeekMissionListAsset weekMissionListAsset;

    // content/missions.json (the first week) and content/missions_week.json (the pools).
    static std::optional<MissionContent> LoadFromContent();
    static std::optional<MissionContent> Load(const std::string& firstWeekPath, const std::string& weekPath);
    // The same from already-parsed text (tests), `where` naming the source in log lines.
    static std::optional<MissionListAsset> ParseFirstWeek(const std::string& json, const std::string& where);
    static std::optional<WeekMissionListAsset> ParseWeek(const std::string& json, const std::string& where);
};

// The stored board, read and written through the profile. Every read returns a value that is
// safe to index with: a list of the wrong length, an entry out of range or a counter below its
// first value is read as the nearest valid value, with one log line naming the key; the stored
// value is left for the next write to mend.
namespace MissionStore {
// "Day1" ... "Day7" (an index above 6 uses "Day7", below 0 "Day1") and "Day1Week" ... "Day7Week".
const char* StateKey(int day);
const char* PickKey(int day);
// Six states, each 0, 1 or 2.
std::vector<int> ReadStates(int day);
void WriteStates(int day, const std::vector<int>& states);
// Six picks, each inside its slot's pool. `hasEntries` (when given) tells whether the key held
// any entries at all (a weekly board that was never built has none).
std::vector<int> ReadPicks(int day, const WeekMissionListAsset& pools, bool* hasEntries = nullptr);
void WritePicks(int day, const std::vector<int>& picks);
// Seven bow ids, one per day of a weekly board ("CountMission"); 0 = no bow that day.
std::vector<int> ReadDayBows();
void WriteDayBows(const std::vector<int>& bows);
// "DayMission": 1 or more once the missions are set up (0 before the first day step).
int ReadDayMission();

// The board's calendar, from "DayMission" c: the first week is c 1 ... 7, then weekly boards.
bool IsFirstWeek(int dayMission);
// The cycle day k = c mod 7, or 7 when that is 0 (1 ... 7).
int CycleDay(int dayMission);
// Today's day index on the board: c - 1 in the first week, else k - 1 (0 ... 6).
int TodayIndex(int dayMission);
}  // namespace MissionStore
