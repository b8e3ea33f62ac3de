// The missions' authored files and the stored board, read safely.
#include "live/daily_mission_data.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/content_files.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace {

using G = GamePlayVariable;
using nlohmann::json;

// The description's languages, in TypeLanguage order.
constexpr const char* kLanguages[] = {"en", "ru", "de"};

// One record; null (logged) when it cannot be used.
std::optional<MissionConvertlanguage> ReadRecord(const json& r, const std::string& where) {
    // Returns nullopt, which becomes the empty result of ReadRecord. The parsers pass that on, so
    // one bad record refuses both mission files.
    auto fail = [&](const std::string& why) {
        qv::Log::Error("missions: " + where + ": " + why + "; the mission files are refused");
        return std::nullopt;
    };
    if (!r.is_object()) return fail("a mission is not an object");
    // The value is held as long long until its range is checked, so 5000000000 is refused and not
    // cut down to some other int. A missing field and a fraction such as 3.0 are refused too, and
    // out is written only on success.
    auto whole = [&](const char* name, int& out, int lo, int hi) {
        auto it = r.find(name);
        if (it == r.end() || !it->is_number_integer()) return false;
        const long long v = it->get<long long>();
        if (v < lo || v > hi) return false;
        out = static_cast<int>(v);
        return true;
    };
    MissionConvertlanguage m;
    int kind = 0;
    if (!whole("dailyMission", kind, 0, kDailyMissionKinds - 1))
        return fail("\"dailyMission\" must be a mission kind 0 ... 15");
    // The range check above is what makes this cast sound: a number outside the enum's kinds never
    // gets here.
    m.dailyMission = static_cast<DailyMission>(kind);
    if (!whole("countMission", m.countMission, 0, 1000000000)) return fail("\"countMission\" must be a whole number from 0");
    if (!whole("score", m.score, 0, 1000000)) return fail("\"score\" must be a whole number from 0");
    if (!whole("gold", m.gold, 0, 1000000)) return fail("\"gold\" must be a whole number from 0");
    auto text = r.find("mission");
    if (text == r.end() || !text->is_object()) return fail("\"mission\" must hold the description by language");
    // Texts are added in the order of kLanguages, so a text's index is its language number: 0 en,
    // 1 ru, 2 de. A missing one refuses the record, since skipping it would shift those after it.
    for (const char* lang : kLanguages) {
        auto t = text->find(lang);
        if (t == text->end() || !t->is_string() || t->get<std::string>().empty())
            return fail(std::string("the description has no \"") + lang + "\" text");
        m.mission.push_back(t->get<std::string>());
    }
    return m;
}

// A document that comes back is known to be an object, so the callers can look up their keys in it
// at once.
std::optional<json> Parse(const std::string& text, const std::string& where) {
    std::string fault;
    std::optional<json> doc = qv::JsonRead::ParseOrFault(text, fault);
    if (!doc) {
        qv::Log::Error("missions: " + where + " " + fault + "; the mission files are refused");
        return std::nullopt;
    }
    if (!doc->is_object()) {
        qv::Log::Error("missions: " + where + " is not a JSON object; the mission files are refused");
        return std::nullopt;
    }
    return doc;
}

// `values` as a list of exactly `n` entries in lo ... hi, with one log line when it had to be
// mended.
std::vector<int> Repaired(const char* key, std::vector<int> values, size_t n, int lo, const std::vector<int>& hi) {
    // A wrong length counts as mended even if each value is in range. The result is not written
    // back here, so the warning returns at each read until the list is stored anew.
    bool mended = values.size() != n;
    // Surplus entries are cut and absent ones become lo. With n = 6, lo = 0 and a top of 2, a
    // stored {1, 5, 0} reads as {1, 2, 0, 0, 0, 0}.
    values.resize(n, lo);
    for (size_t i = 0; i < n; ++i) {
        // hi holds either one top for each entry or a single one for all, because an index past
        // its end uses the last: {29} serves all seven day bows. It must not be empty, or size() -
        // 1 wraps round.
        const int top = hi[std::min(i, hi.size() - 1)];
        // std::clamp needs its low bound not above its high one. A pool without picks has a last
        // index of -1, and the max turns that into the range 0 ... 0.
        const int v = std::clamp(values[i], lo, std::max(lo, top));
        if (v != values[i]) mended = true;
        values[i] = v;
    }
    if (mended)
        qv::Log::Warning(std::string("missions: stored \"") + key + "\" is not " + std::to_string(n) +
                         " entries in range; read as the nearest valid values");
    return values;
}

}  // namespace

// The result is a reference into this record, or to the static empty string, so it must not be
// kept longer than the record itself.
const std::string& MissionConvertlanguage::Description(int language) const {
    static const std::string none;
    if (mission.empty()) return none;
    // A language without a text here falls back to the first one, which is English for records
    // read by ReadRecord.
    if (language < 0 || language >= static_cast<int>(mission.size())) return mission.front();
    return mission[static_cast<size_t>(language)];
}

// All or nothing: the result holds exactly seven days of six rows, so the code that looks up a day
// and row needs no checks for holes.
std::optional<MissionListAsset> MissionContent::ParseFirstWeek(const std::string& text, const std::string& where) {
    auto doc = Parse(text, where);
    if (!doc) return std::nullopt;
    auto days = doc->find("dataMissions");
    if (days == doc->end() || !days->is_array() || days->size() != kMissionDays) {
        qv::Log::Error("missions: " + where + ": \"dataMissions\" must list the 7 first-week days; the mission files are refused");
        return std::nullopt;
    }
    MissionListAsset asset;
    for (size_t d = 0; d < days->size(); ++d) {
        const std::string at = where + ": day " + std::to_string(d + 1);
        const json& day = (*days)[d];
        // For a day that is not an object, rows is only a placeholder. The condition below tests
        // is_object() first and stops there, so the placeholder is never dereferenced.
        auto rows = day.is_object() ? day.find("mission") : day.end();
        if (!day.is_object() || rows == day.end() || !rows->is_array() || rows->size() != kMissionRows) {
            qv::Log::Error("missions: " + at + " must hold 6 missions; the mission files are refused");
            return std::nullopt;
        }
        DataMission dm;
        // Days are stored from 0 while the log lines count them from 1.
        dm.day = static_cast<int>(d);
        for (size_t r = 0; r < rows->size(); ++r) {
            auto m = ReadRecord((*rows)[r], at + ", row " + std::to_string(r + 1));
            if (!m) return std::nullopt;
            dm.mission[r] = std::move(*m);
        }
        // The place matters as well as the kind: RowsDone counts just the rows before
        // kCompleteAllRow, and the board is judged from top to bottom, so the five others are
        // settled before this one is looked at.
        if (dm.mission[kCompleteAllRow].dailyMission != DailyMission::CompleteAllMission) {
            qv::Log::Error("missions: " + at + ": row 6 must be the complete-all mission (13); the mission files are refused");
            return std::nullopt;
        }
        asset.dataMissions.push_back(std::move(dm));
    }
    return asset;
}

// Unlike the first week, each slot holds a pool of any length from one up. An empty pool is
// refused because pick 0 has to exist for a board that has no stored picks.
std::optional<WeekMissionListAsset> MissionContent::ParseWeek(const std::string& text, const std::string& where) {
    auto doc = Parse(text, where);
    if (!doc) return std::nullopt;
    auto slots = doc->find("weekMissions");
    if (slots == doc->end() || !slots->is_array() || slots->size() != kMissionRows) {
        qv::Log::Error("missions: " + where + ": \"weekMissions\" must list the 6 slots' pools; the mission files are refused");
        return std::nullopt;
    }
    // The kinds a weekly board can evaluate.
    static constexpr DailyMission kWeekly[] = {DailyMission::UnlockBow,  DailyMission::WinAbsoluteNTime,
                                               DailyMission::UseNShield, DailyMission::UseNHeal,
                                               DailyMission::CompleteAllMission, DailyMission::PassNLevel,
                                               DailyMission::WatchAdsNTimes};
    WeekMissionListAsset asset;
    for (size_t s = 0; s < slots->size(); ++s) {
        const std::string at = where + ": slot " + std::to_string(s + 1);
        const json& slot = (*slots)[s];
        auto pool = slot.is_object() ? slot.find("contentWeekMissions") : slot.end();
        if (!slot.is_object() || pool == slot.end() || !pool->is_array() || pool->empty()) {
            qv::Log::Error("missions: " + at + " has an empty pool; the mission files are refused");
            return std::nullopt;
        }
        for (size_t p = 0; p < pool->size(); ++p) {
            auto m = ReadRecord((*pool)[p], at + ", pick " + std::to_string(p + 1));
            if (!m) return std::nullopt;
            // This list has to agree with JudgedOnWeeklyBoard. A kind allowed only here would load
            // and show on a weekly board but never become done.
            if (std::find(std::begin(kWeekly), std::end(kWeekly), m->dailyMission) == std::end(kWeekly)) {
                qv::Log::Error("missions: " + at + ", pick " + std::to_string(p + 1) + ": kind " +
                               std::to_string(static_cast<int>(m->dailyMission)) +
                               " is not one a weekly board counts; the mission files are refused");
                return std::nullopt;
            }
            // On weekly boards LoadDataMission adds the day's bow name to this row by its
            // position, without looking at the kind, so another kind here would get a bow name in
            // its text.
            if (s == kBowSlot && m->dailyMission != DailyMission::UnlockBow) {
                qv::Log::Error("missions: " + at + ": the bow slot holds only bow missions (3); the mission files are refused");
                return std::nullopt;
            }
            // The last row likewise gets its day number by position, and it is the row left out
            // when the done ones are counted.
            if (s == kCompleteAllRow && m->dailyMission != DailyMission::CompleteAllMission) {
                qv::Log::Error("missions: " + at + ": the last slot holds only the complete-all mission (13); the mission files are refused");
                return std::nullopt;
            }
            // Stored picks are positions in this list, so the file's order is kept. Reordering or
            // shortening a pool changes the missions of a board that has already been built.
            asset.weekMissions[s].contentWeekMissions.push_back(std::move(*m));
        }
    }
    return asset;
}

std::optional<MissionContent> MissionContent::Load(const std::string& firstWeekPath, const std::string& weekPath) {
    auto a = ContentFiles::ReadText(firstWeekPath);
    auto b = ContentFiles::ReadText(weekPath);
    if (!a || !b) {
        qv::Log::Error("missions: the mission files cannot be read; no mission board is shown");
        return std::nullopt;
    }
    // Both texts are parsed before either result is tested, so faults in both files show up in the
    // log of a single run.
    auto first = ParseFirstWeek(*a, firstWeekPath);
    auto week = ParseWeek(*b, weekPath);
    if (!first || !week) return std::nullopt;
    return MissionContent{std::move(*first), std::move(*week)};
}

std::optional<MissionContent> MissionContent::LoadFromContent() {
    return Load(ContentFiles::Path("missions.json"), ContentFiles::Path("missions_week.json"));
}

// ---------------------------------------------------------------- the stored board

namespace MissionStore {

// A day outside 0 ... 6 is moved to the nearest one, for reading and writing alike: a write for
// day 9 lands on the seventh day's states.
const char* StateKey(int day) { return G::days[std::clamp(day, 0, kMissionDays - 1)]; }
const char* PickKey(int day) { return G::daysWeek[std::clamp(day, 0, kMissionDays - 1)]; }

// Callers index the result by row without checking, and they can because it always has six
// entries. An empty stored list reads as six rows not done, with the warning.
std::vector<int> ReadStates(int day) {
    const char* key = StateKey(day);
    return Repaired(key, PrefsArrayStore::GetIntArray(key), kMissionRows, kMissionNotDone, {kMissionClaimed});
}

// Nothing is checked on the way in; the claim and the evaluation both pass a list that came from
// ReadStates and has had single rows changed.
void WriteStates(int day, const std::vector<int>& states) { PrefsArrayStore::SetIntArray(StateKey(day), states); }

// hasEntries, when given, reports what was stored before any mending, which lets a caller tell a
// board never built from one whose picks are all 0.
std::vector<int> ReadPicks(int day, const WeekMissionListAsset& pools, bool* hasEntries) {
    const char* key = PickKey(day);
    std::vector<int> stored = PrefsArrayStore::GetIntArray(key);
    if (hasEntries) *hasEntries = !stored.empty();
    std::vector<int> last;
    // The top for each slot is its pool's last index. With a pool of four, a stored pick of 5
    // reads as 3.
    for (const WeekMission& w : pools.weekMissions)
        last.push_back(static_cast<int>(w.contentWeekMissions.size()) - 1);
    // A board never built reads as the first pick of each pool, without a log line.
    if (stored.empty()) return std::vector<int>(kMissionRows, 0);
    return Repaired(key, std::move(stored), kMissionRows, 0, last);
}

void WritePicks(int day, const std::vector<int>& picks) { PrefsArrayStore::SetIntArray(PickKey(day), picks); }

// The key is named countMission, but what it holds is one bow id for each day and not the count
// field of a mission record. With nothing stored, all seven read as 0.
std::vector<int> ReadDayBows() {
    std::vector<int> stored = PrefsArrayStore::GetIntArray(G::countMission);
    if (stored.empty()) return std::vector<int>(kMissionDays, 0);
    // Bow ids of the tiers run 1 ... 29; 0 is no bow.
    return Repaired(G::countMission, std::move(stored), kMissionDays, 0, {29});
}

void WriteDayBows(const std::vector<int>& bows) { PrefsArrayStore::SetIntArray(G::countMission, bows); }

// The mended 0 is only returned, not stored, so a negative value is logged again at each read.
int ReadDayMission() {
    const int c = qv::PlayerPrefs::GetInt(G::dayMission, 0);
    if (c < 0) {
        qv::Log::Warning("missions: stored \"DayMission\" = " + std::to_string(c) + " is below 0; read as 0");
        return 0;
    }
    return c;
}

// Day counts 0 ... 7 belong to the first week, 0 being the value before any day was stored; the
// first weekly day is 8.
bool IsFirstWeek(int dayMission) { return dayMission <= kMissionDays; }

// Maps the running count to 1 ... 7, with multiples of seven giving 7 and not 0: 8 gives 1, 13
// gives 6, 14 gives 7. A count of 0 also gives 7.
int CycleDay(int dayMission) {
    const int k = dayMission % kMissionDays;
    return k <= 0 ? kMissionDays : k;
}

// The first-week branch is there for a count of 0, which CycleDay would turn into the last day;
// the clamp makes it index 0. For 1 ... 7 both ways agree, and later 8 gives 0 and 14 gives 6.
int TodayIndex(int dayMission) {
    if (IsFirstWeek(dayMission)) return std::clamp(dayMission - 1, 0, kMissionDays - 1);
    return CycleDay(dayMission) - 1;
}

}  // namespace MissionStore
