// The day step, once per game-scene start: on a new calendar day the daily counters start again
// and the mission day moves one step (a new weekly board every seven mission days); on the same
// day the one-time compensation is checked. Then the video ladder opens.
#include <algorithm>
#include <string>
#include <vector>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

using G = GamePlayVariable;

namespace {

// What the day step starts again on a new calendar day: the missions' daily counters and the
// video ladder's and black list's daily values.
constexpr const char* kDailyCounters[] = {G::countPlayModeCampain, G::countPlayMode2Player, G::countWinAbsolute,
                                          G::countUseShield,       G::countUseHeal,         G::countShareGame,
                                          G::countPassLevel,       G::countWatchAds,        G::countWatchAdsBonus,
                                          G::isWatchAdsVideo,      G::isFreeRefresh};

}  // namespace

int DailyBonusManager::TierFirstBow(int tier) { return tier <= 0 ? 1 : 6 * tier; }
int DailyBonusManager::TierLastBow(int tier) { return tier <= 0 ? 5 : 6 * tier + 5; }

void DailyBonusManager::UpdateDateDataDailyMission() {
    const LocalDate today = LocalDate::Today();
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    int dayCount = 0;
    int c = 0;
    {
        // The step's writes land together: a kill leaves the old day or the whole new one.
        qv::PrefsTransaction tx;
        if (qv::PlayerPrefs::GetInt(G::isFirstMission, 0) == 0) {
            qv::PlayerPrefs::SetInt(G::dayMission, 0);
            for (int d = 0; d < kMissionDays; ++d) MissionStore::WriteStates(d, std::vector<int>(kMissionRows, 0));
            qv::PlayerPrefs::SetInt(G::isFirstMission, 1);
            dayCount = 1;
        } else {
            const std::string stored = qv::PlayerPrefs::GetString(G::lastOpenDayMission, today.ToText());
            if (const std::optional<LocalDate> last = LocalDate::FromText(stored)) {
                dayCount = LocalDate::DaysBetween(*last, today);
            } else {
                // Read as today; storing today lets the next calendar day count again.
                qv::Log::Warning("missions: stored \"LastOpenDayMission\" = \"" + stored +
                                 "\" is not a date; today is stored");
                LocalDate::WritePref(G::lastOpenDayMission, today);
                dayCount = 0;
            }
        }
        lastOpenedDaysMission = dayCount;

        c = MissionStore::ReadDayMission();
        if (dayCount >= 1) {
            // One step however many days passed.
            c = c + 1;
            qv::PlayerPrefs::SetInt(G::dayMission, c);
            LocalDate::WritePref(G::lastOpenDayMission, today);
            if (c >= 8 && c % kMissionDays == 1) SetNewMission();
        } else if (c < 1) {
            // Set up but with no mission day: the first day's board.
            qv::Log::Warning("missions: stored \"DayMission\" = " + std::to_string(qv::PlayerPrefs::GetInt(G::dayMission, 0)) +
                             " with the missions set up; read as day 1");
            c = 1;
            qv::PlayerPrefs::SetInt(G::dayMission, c);
        }
        if (c >= 9 && PrefsArrayStore::GetIntArray(G::day1Week).empty()) {
            // A weekly board that was never built: start the weekly boards again from their first.
            qv::Log::Warning("missions: mission day " + std::to_string(c) + " without a weekly board; a new board is built");
            qv::PlayerPrefs::SetInt(G::dayMission, 8);
            LocalDate::WritePref(G::lastOpenDayMission, today);
            SetNewMission();
            c = 8;
        }

        if (dayCount >= 1) {
            for (const char* key : kDailyCounters) qv::PlayerPrefs::SetInt(key, 0);
            PrefsArrayStore::SetIntArray(G::idBowBonusWatAdsBonusPanel, {});
        }
    }
    SetNotDayTabs(c);

    if (dayCount <= 0) {
        // The one-time compensation: from level 2 its panel shows and stores its marker with its
        // payment on OK; below, where it never shows, the marker is stored at once.
        if (ui) ui->CheckRecompense();
        if (ui) ui->idBowBonusWatAdsBonusPanel = PrefsArrayStore::GetIntArray(G::idBowBonusWatAdsBonusPanel);
    } else {
        if (ui) {
            ui->idBowBonusWatAdsBonusPanel.clear();
            ui->ShowWatchAdsBonusPanel();
        }
    }
    if (gc) gc->countWatchAdsBonus = qv::PlayerPrefs::GetInt(G::countWatchAdsBonus, 0);
}

void DailyBonusManager::SetNotDayTabs(int dayMission) {
    const int k = MissionStore::CycleDay(dayMission);
    for (int i = 0; i < kMissionDays; ++i) UIManager::SetShown(notDay[static_cast<size_t>(i)], i >= k);
}

void DailyBonusManager::SetNewMission() {
    qv::Log::Info("Set New Mission");
    if (!hasMissionContent) {
        qv::Log::Warning("missions: no mission content; the weekly board is not built");
        return;
    }
    qv::PrefsTransaction tx;
    qv::PlayerPrefs::SetInt(G::isRewarded, 0);
    qv::PlayerPrefs::SetInt(G::isRewarded300Point, 0);
    for (int d = 0; d < kMissionDays; ++d) MissionStore::WriteStates(d, std::vector<int>(kMissionRows, 0));

    std::vector<int> bows(kMissionDays, 0);
    for (int d = 0; d < kMissionDays; ++d) {
        std::vector<int> picks(kMissionRows, 0);
        for (int s = 0; s < kMissionRows; ++s) {
            const int size = static_cast<int>(weekMissionListAsset.weekMissions[static_cast<size_t>(s)].contentWeekMissions.size());
            const int p = qv::Random::Range(0, size);
            picks[static_cast<size_t>(s)] = p;
            // The bow slot's pick also chooses the tier of the day's bow; beyond the tiers, none.
            if (s == kBowSlot && p < kBowTiers)
                bows[static_cast<size_t>(d)] = qv::Random::Range(TierFirstBow(p), TierLastBow(p) + 1);
        }
        MissionStore::WritePicks(d, picks);
    }
    MissionStore::WriteDayBows(bows);
}
