// The video ladder's bows of the day: drawn when the ladder is first needed on a day (the day
// step empties the stored list), read back for the rest of the day.
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/log.hpp"
#include "frontend/watch_ads_bonus_rungs.hpp"
#include "match/ui_manager.hpp"

namespace {

std::string ListText(const std::vector<int>& ids) {
    std::string s = "[";
    for (size_t i = 0; i < ids.size(); ++i) s += (i ? ", " : "") + std::to_string(ids[i]);
    return s + "]";
}

}  // namespace

int UIManager::BowCountWatchAdsBonusPanel() const {
    if (!bowUI.empty()) return static_cast<int>(bowUI.size());
    const GameController* gc = GameController::instance;
    return gc ? static_cast<int>(gc->bows.size()) : 0;
}

bool UIManager::LoadBowsOfDayWatchAdsBonusPanel() {
    const std::vector<int> stored = PrefsArrayStore::GetIntArray(GamePlayVariable::idBowBonusWatAdsBonusPanel);
    if (WatchAdsBonusRungs::IsValidBows(stored, BowCountWatchAdsBonusPanel())) {
        idBowBonusWatAdsBonusPanel = stored;
        return false;
    }
    if (!stored.empty())
        qv::Log::Warning("video ladder: the stored bows of the day " + ListText(stored) +
                         " are not five bows of the catalogue; five are drawn again");
    idBowBonusWatAdsBonusPanel = WatchAdsBonusRungs::Get().DrawBows();
    PrefsArrayStore::SetIntArray(GamePlayVariable::idBowBonusWatAdsBonusPanel, idBowBonusWatAdsBonusPanel);
    return true;
}

int UIManager::BowOfCurrentRungWatchAdsBonusPanel() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->countWatchAdsBonus < 0 || gc->countWatchAdsBonus >= kRungsWatchAdsBonus) return -1;
    LoadBowsOfDayWatchAdsBonusPanel();  // the stored list is the day's truth
    return idBowBonusWatAdsBonusPanel[static_cast<size_t>(gc->countWatchAdsBonus)];
}
