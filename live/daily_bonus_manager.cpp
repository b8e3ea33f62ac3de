// The daily features' manager: waking, the live features' hooks, the hand-over after the daily
// check, and where each mission stands.
#include "live/daily_bonus_manager.hpp"

#include <algorithm>

#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "live/noel_manager.hpp"
#include "match/ui_manager.hpp"

using G = GamePlayVariable;

// The first manager to wake becomes the instance and registers the live hooks. A second one
// returns early, and as Start and OnDestroy compare against the same pointer, it neither runs the
// day step nor unregisters the first.
void DailyBonusManager::Awake() {
    if (instance) return;
    instance = this;
    LiveFeatures::Set(this);
}

void DailyBonusManager::Start() {
    if (instance != this) return;
    // The day step has to come before the badge, which would otherwise be drawn again from the
    // previous day's missions.
    UpdateDateDataDailyMission();
    // The menu showed its mission badge before this day step.
    UpdateMissionIconOnHome();
}

void DailyBonusManager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    LiveFeatures::Clear(this);
}

void DailyBonusManager::OnGiftExplosion(qv::Node& gift) {
    // Gift boxes fall only while the Christmas event is on, and its manager bursts them.
    if (NoelManager* nm = NoelManager::instance) {
        nm->OnGiftExplosion(gift);
        return;
    }
    qv::Log::Debug("gift box \"" + gift.name + "\" hit with the Christmas event off");
}

// Chooses what the player sees after the daily check. A level beyond endLv means the list is
// finished and its completion panel opens instead of the main panel. Without a game controller the
// main panel is used; without a UI manager nothing happens.
void DailyBonusManager::HandOver() {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (gc && gc->level > gc->endLv) {
        qv::Log::Info("daily bonus: hand-over to the black list's completion panel");
        ui->OnCompleteBlackListPanel(true);
        return;
    }
    qv::Log::Info("daily bonus: hand-over to the outfit check and the main panel");
    ui->UpdateListOutfitUnlockeds();
    ui->OnHome();
}

// ---------------------------------------------------------------- where a mission stands

const MissionConvertlanguage* DailyBonusManager::MissionRecordOf(int day, int row) const {
    // Returns a pointer into the loaded mission lists, so the caller must not free it. Null means
    // no content, a row out of range or a first-week day the list does not have; a day out of
    // range is clamped to the nearest valid one instead.
    if (!hasMissionContent || row < 0 || row >= kMissionRows) return nullptr;
    day = std::clamp(day, 0, kMissionDays - 1);
    if (MissionStore::IsFirstWeek(MissionStore::ReadDayMission())) {
        if (day >= static_cast<int>(missionListAsset.dataMissions.size())) return nullptr;
        return &missionListAsset.dataMissions[static_cast<size_t>(day)].mission[static_cast<size_t>(row)];
    }
    // After the first week each row has its own pool, and the day's pick for that row is an index
    // into it: a pick of 4 for row 2 means the fifth mission of row 2's pool.
    const std::vector<int> picks = MissionStore::ReadPicks(day, weekMissionListAsset);
    const auto& pool = weekMissionListAsset.weekMissions[static_cast<size_t>(row)].contentWeekMissions;
    return &pool[static_cast<size_t>(picks[static_cast<size_t>(row)])];
}

// What the current value is held against, except for UnlockBow after the first week, where it is
// the id of the bow drawn for that day and not an amount. For CompleteAllMission it is the number
// of rows before that mission's own.
int DailyBonusManager::TargetMission(const MissionConvertlanguage& m, int day) const {
    if (m.dailyMission == DailyMission::UnlockBow && !MissionStore::IsFirstWeek(MissionStore::ReadDayMission()))
        return MissionStore::ReadDayBows()[static_cast<size_t>(std::clamp(day, 0, kMissionDays - 1))];
    if (m.dailyMission == DailyMission::CompleteAllMission) return kCompleteAllRow;
    return m.countMission;
}

// Reads progress live from the managers or from stored counters. A missing manager counts as zero
// or as an empty list, so the mission simply looks not started.
int DailyBonusManager::CurrentValueMission(const MissionConvertlanguage& m, int day, bool countBowLevels) const {
    const GameController* gc = GameController::instance;
    const UIManager* ui = UIManager::instance;
    // Static so that the references below have an empty list to bind to when there is no UI
    // manager.
    static const std::vector<int> none;
    const std::vector<int>& bows = ui ? ui->bowUnlockeds : none;
    const std::vector<int>& outfits = ui ? ui->outfitUnlockeds : none;
    auto counter = [](const char* key) { return qv::PlayerPrefs::GetInt(key, 0); };
    switch (m.dailyMission) {
        case DailyMission::Earngold: return gc ? gc->maxGold : 0;
        // Each owned bow is one piece, and with countBowLevels each valid level adds three per
        // level. Four bows with levels 1 and 3 among them give 4 + 3 + 9 = 16. Levels outside 1 to
        // kMaxBowLevel add nothing.
        case DailyMission::UnlockNBow: {
            int pieces = static_cast<int>(bows.size());
            if (countBowLevels)
                if (const UpgradeManager* um = UpgradeManager::instance)
                    for (int lv : um->bowLevel)
                        if (lv >= 1 && lv <= UIManager::kMaxBowLevel) pieces += 3 * lv;
            return pieces;
        }
        case DailyMission::UnlockNOutfit: return static_cast<int>(outfits.size());
        // TargetMission gives the bow's id here; the answer is only 1 for owned or 0 for not.
        case DailyMission::UnlockBow: {
            const int id = TargetMission(m, day);
            return std::find(bows.begin(), bows.end(), id) != bows.end() ? 1 : 0;
        }
        // countMission holds the outfit's id for this kind, not a count.
        case DailyMission::UnlockOutfit:
            return std::find(outfits.begin(), outfits.end(), m.countMission) != outfits.end() ? 1 : 0;
        case DailyMission::ReachLevel: return gc ? gc->level : 0;
        case DailyMission::PlayModeCampainNTime: return counter(G::countPlayModeCampain);
        case DailyMission::PlayMode2PlayerNTime: return counter(G::countPlayMode2Player);
        case DailyMission::WinAbsoluteNTime: return counter(G::countWinAbsolute);
        case DailyMission::UseNShield: return counter(G::countUseShield);
        case DailyMission::UseNHeal: return counter(G::countUseHeal);
        case DailyMission::ShareGameNTime: return counter(G::countShareGame);
        case DailyMission::None: return 1;
        // Counts the rows before kCompleteAllRow whose state is past "not done". The mission's own
        // row is left out, so it does not wait for itself.
        case DailyMission::CompleteAllMission: {
            const std::vector<int> states = MissionStore::ReadStates(day);
            return static_cast<int>(std::count_if(states.begin(), states.begin() + kCompleteAllRow,
                                                  [](int s) { return s > kMissionNotDone; }));
        }
        case DailyMission::PassNLevel: return counter(G::countPassLevel);
        case DailyMission::WatchAdsNTimes: return counter(G::countWatchAds);
    }
    return 0;
}

bool DailyBonusManager::IsMissionConditionMet(const MissionConvertlanguage& m, int day) const {
    switch (m.dailyMission) {
        // Owned or not (a weekly day whose pick drew no bow asks for bow 0, the one every
        // player holds).
        case DailyMission::UnlockBow:
        // Compared with 1 and not with the target, because the target is an id: owning bow 7 gives
        // 1, and 1 >= 7 would never be met.
        case DailyMission::UnlockOutfit: return CurrentValueMission(m, day) >= 1;
        case DailyMission::None: return true;
        default: return CurrentValueMission(m, day) >= TargetMission(m, day);
    }
}
