// The missions' authored files (what they must hold, what is refused) and the stored board read
// back safe to index with.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "core/content_files.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/daily_mission_data.hpp"

namespace {

using G = GamePlayVariable;
using nlohmann::json;

// Checks the authored mission files and the stored mission lists apart from a running game. The
// first half loads the real content and measures it against limits, then breaks one value at a
// time and expects the parser to refuse it with a line naming the place. The second half stores
// short, long or out-of-range lists and expects values that can index a board. A test starts with
// an empty in-memory store and a cleared log, since the checks search all logged lines. Echo is a
// process-wide switch, so it is turned back on afterwards.
class MissionData : public ::testing::Test {
protected:
    void SetUp() override {
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
    }
    void TearDown() override { qv::Log::SetEcho(true); }
};

// ---------------------------------------------------------------- the authored files

// The visible text of a description: colour spans must pair up and name a colour.
bool SpansPairUp(const std::string& text) {
    // Accepts red, green or six hex digits. A short form such as #F00 does not match and ends in
    // the branch that refuses a stray '<'.
    static const std::regex open(R"(<color=(red|green|#[0-9A-Fa-f]{6})>)");
    int depth = 0;
    for (size_t i = 0; i < text.size();) {
        std::smatch m;
        const std::string rest = text.substr(i);
        // match_continuous ties the match to the current position; without it a tag further on
        // would match and the text before it would be skipped unchecked.
        if (std::regex_search(rest, m, open, std::regex_constants::match_continuous)) {
            ++depth;
            i += static_cast<size_t>(m.length());
        } else if (rest.rfind("</color>", 0) == 0) {
            // Fails at once on a close without an open: "</color><color=red>" would otherwise end
            // at depth 0 and pass.
            if (--depth < 0) return false;
            // The length of "</color>".
            i += 8;
        } else if (rest[0] == '<') {
            return false;
        } else {
            ++i;
        }
    }
    // A span left open ends with a depth above 0.
    return depth == 0;
}

TEST_F(MissionData, TheAuthoredBoardsLoadInThreeLanguagesWithReachableTargetsAndAThousandPointWeek) {
    const std::optional<MissionContent> c = MissionContent::LoadFromContent();
    ASSERT_TRUE(c);
    ASSERT_EQ(c->missionListAsset.dataMissions.size(), 7u);
    int firstWeek = 0;
    std::vector<const MissionConvertlanguage*> all;
    for (const DataMission& d : c->missionListAsset.dataMissions)
        for (const MissionConvertlanguage& m : d.mission) {
            firstWeek += m.score;
            // These pointers lead into the loaded content, so it must stay alive and unchanged
            // until the loop over them is done.
            all.push_back(&m);
        }
    // A good week (not every mission) reaches the big gift.
    EXPECT_GE(firstWeek, 1100);
    double weekly = 0;
    for (const WeekMission& w : c->weekMissionListAsset.weekMissions) {
        // Also guards the division by the pool's size below.
        ASSERT_FALSE(w.contentWeekMissions.empty());
        double sum = 0;
        for (const ContentWeekMission& m : w.contentWeekMissions) {
            sum += m.score;
            all.push_back(&m);
        }
        // What the slot yields over seven days if every pick is equally likely. Scores of 20 and
        // 40 average 30, so that slot would add 7 * 30 = 210 points.
        weekly += 7.0 * sum / static_cast<double>(w.contentWeekMissions.size());
    }
    EXPECT_GE(weekly, 1100.0) << "an average weekly board";
    for (const MissionConvertlanguage* m : all) {
        ASSERT_EQ(m->mission.size(), 3u);
        for (const std::string& text : m->mission) EXPECT_TRUE(SpansPairUp(text)) << text;
        EXPECT_GT(m->gold, 0) << m->mission[0];
        // What one day of play can reach: a few matches, videos or items, a few levels.
        switch (m->dailyMission) {
            case DailyMission::PlayModeCampainNTime:
            case DailyMission::PlayMode2PlayerNTime:
            case DailyMission::WinAbsoluteNTime:
            case DailyMission::UseNShield:
            case DailyMission::UseNHeal:
            case DailyMission::ShareGameNTime:
            case DailyMission::PassNLevel:
            case DailyMission::WatchAdsNTimes:
                EXPECT_GE(m->countMission, 1) << m->mission[0];
                EXPECT_LE(m->countMission, 5) << m->mission[0];
                break;
            // Levels and coins run to larger numbers than the counted actions, so they have upper
            // limits of their own.
            case DailyMission::ReachLevel: EXPECT_LE(m->countMission, 15) << m->mission[0]; break;
            case DailyMission::Earngold: EXPECT_LE(m->countMission, 2000) << m->mission[0]; break;
            default: break;
        }
    }
}

struct Refusal {
    const char* name;
    const char* firstWeekEdit;  // a JSON pointer into the first-week file and its new value
    const char* weekEdit;       // or into the weekly file
    // Parsed as JSON text, so a string value needs its own quotes: an empty text is written as two
    // escaped quotes.
    const char* value;
    // A part of the expected line is enough, as the log is searched for it as a substring.
    const char* logged;
};

// The parameter comes in through WithParamInterface because MissionData already derives from Test;
// TestWithParam would bring in that base a second time.
class MissionRefusals : public MissionData, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MissionRefusals, ABrokenFileIsRefusedWithALineNamingThePlace) {
    const Refusal& r = GetParam();
    // Loading the untouched files first shows that they are accepted, so a later refusal comes
    // from the edit.
    const std::optional<MissionContent> good = MissionContent::LoadFromContent();
    ASSERT_TRUE(good);
    auto read = [](const char* file) { return json::parse(ContentFiles::ReadText(ContentFiles::Path(file)).value_or("{}")); };
    json first = read("missions.json"), week = read("missions_week.json");
    if (r.firstWeekEdit) first[json::json_pointer(r.firstWeekEdit)] = json::parse(r.value);
    if (r.weekEdit) week[json::json_pointer(r.weekEdit)] = json::parse(r.value);
    // One refused file is enough. When the first-week file fails, the weekly one is not parsed at
    // all, so the expected line has to come from the edited file.
    EXPECT_FALSE(MissionContent::ParseFirstWeek(first.dump(), "missions.json") &&
                 MissionContent::ParseWeek(week.dump(), "missions_week.json"));
    EXPECT_TRUE(qv::Log::Contains(r.logged)) << r.name;
}

// A value nested past the shared reader's limit: the whole file is refused in one line.
const std::string kNestedTooDeep = std::string(600, '[') + std::string(600, ']');

// Pointers count from 0 while the logged places count from 1: "/dataMissions/2/mission/5" is
// reported as day 3, row 6. The cases keep plain pointers, so the nested text is a namespace-scope
// string, defined above so that it exists before the cases are built.
INSTANTIATE_TEST_SUITE_P(
    Files, MissionRefusals,
    ::testing::Values(Refusal{"EmptyPool", nullptr, "/weekMissions/3/contentWeekMissions", "[]", "slot 4 has an empty pool"},
                      Refusal{"SixDays", "/dataMissions", nullptr, "[]", "must list the 7 first-week days"},
                      Refusal{"FiveRows", "/dataMissions/2/mission/5", nullptr, "null", "day 3, row 6"},
                      Refusal{"UnknownKind", "/dataMissions/0/mission/1/dailyMission", nullptr, "16", "\"dailyMission\" must be"},
                      Refusal{"NegativeGold", "/dataMissions/4/mission/0/gold", nullptr, "-5", "day 5, row 1: \"gold\""},
                      Refusal{"NoGerman", "/dataMissions/1/mission/2/mission/de", nullptr, "\"\"", "has no \"de\" text"},
                      Refusal{"LastRowNotCompleteAll", "/dataMissions/6/mission/5/dailyMission", nullptr, "6", "row 6 must be the complete-all"},
                      Refusal{"KindNotWeekly", nullptr, "/weekMissions/0/contentWeekMissions/0/dailyMission", "6",
                              "is not one a weekly board counts"},
                      Refusal{"BowSlotWithoutBows", nullptr, "/weekMissions/1/contentWeekMissions/0/dailyMission", "8",
                              "the bow slot holds only bow missions"},
                      Refusal{"NestedTooDeep", "/dataMissions/3/mission/2/score", nullptr, kNestedTooDeep.c_str(),
                              "missions.json is nested deeper than 512 levels"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the stored board

TEST_F(MissionData, StoredListsReadAsTheNearestValidValuesWithOneLine) {
    WeekMissionListAsset pools;
    // Gives the six pools 2 to 7 entries, so the highest valid pick differs by slot: 1 in the
    // first, 6 in the last.
    for (size_t s = 0; s < pools.weekMissions.size(); ++s) pools.weekMissions[s].contentWeekMissions.resize(s + 2);

    PrefsArrayStore::SetIntArray(G::day2, {1, 2});
    // A short list keeps its values and is filled up with zeros to six.
    EXPECT_EQ(MissionStore::ReadStates(1), std::vector<int>({1, 2, 0, 0, 0, 0}));
    EXPECT_TRUE(qv::Log::Contains("stored \"Day2\" is not 6 entries in range"));
    PrefsArrayStore::SetIntArray(G::day7, {3, -1, 1, 2, 0, 1, 9});
    // States run from 0 to 2: the 3 becomes 2, the -1 becomes 0, and the seventh entry is dropped.
    EXPECT_EQ(MissionStore::ReadStates(6), std::vector<int>({2, 0, 1, 2, 0, 1}));
    // Day indices outside the week use the nearest day's key.
    EXPECT_STREQ(MissionStore::StateKey(9), "Day7");
    EXPECT_STREQ(MissionStore::PickKey(-1), "Day1Week");

    // A pick beyond its pool is its pool's last; a board never built reads as first picks.
    PrefsArrayStore::SetIntArray(G::day3Week, {5, 1, -2, 3, 99, 0});
    // With pools of 2, 3, 4, 5, 6 and 7 entries, 5 becomes 1, -2 becomes 0 and 99 becomes 5; the
    // other picks already fit.
    EXPECT_EQ(MissionStore::ReadPicks(2, pools), std::vector<int>({1, 1, 0, 3, 5, 0}));
    // Starts as true, so the false checked below must have been written by the reader.
    bool has = true;
    EXPECT_EQ(MissionStore::ReadPicks(4, pools, &has), std::vector<int>(6, 0));
    EXPECT_FALSE(has);

    PrefsArrayStore::SetIntArray(G::countMission, {7, 40, 3});
    // Bow 40 is brought down to 29, the highest accepted, and the four missing days read as 0.
    EXPECT_EQ(MissionStore::ReadDayBows(), std::vector<int>({7, 29, 3, 0, 0, 0, 0}));
    qv::PlayerPrefs::SetInt(G::dayMission, -3);
    EXPECT_EQ(MissionStore::ReadDayMission(), 0);

    // A stored value that is right reads without a line.
    qv::Log::Clear();
    PrefsArrayStore::SetIntArray(G::day4, {0, 1, 2, 2, 1, 0});
    EXPECT_EQ(MissionStore::ReadStates(3), std::vector<int>({0, 1, 2, 2, 1, 0}));
    EXPECT_TRUE(qv::Log::Lines().empty());
}

TEST_F(MissionData, TodaysBoardDayFollowsTheMissionDay) {
    // From mission day 1 on, the board index is (day - 1) % 7 and the cycle day is one more: day 9
    // gives 1 and 2, day 700 gives 6 and 7. Day 0, before any mission day, is the exception with
    // index 0 but cycle day 7. The first week ends with day 7.
    struct Case {
        int dayMission, today, cycle;
        bool firstWeek;
    } cases[] = {{0, 0, 7, true},  {1, 0, 1, true},  {7, 6, 7, true},  {8, 0, 1, false},
                 {9, 1, 2, false}, {14, 6, 7, false}, {15, 0, 1, false}, {700, 6, 7, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(MissionStore::TodayIndex(c.dayMission), c.today) << c.dayMission;
        EXPECT_EQ(MissionStore::CycleDay(c.dayMission), c.cycle) << c.dayMission;
        EXPECT_EQ(MissionStore::IsFirstWeek(c.dayMission), c.firstWeek) << c.dayMission;
    }
}

}  // namespace
