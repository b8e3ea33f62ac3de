#pragma once
// Profile keys for a test that starts the game on a day the player has already begun: the day
// step then finds nothing new (a new day opens the video ladder over the main menu, and a player
// past level 1 is offered the one-time compensation gift).
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "engine/prefs/prefs.hpp"

namespace ProfileDays {

inline void TodayBegun() {
    qv::PlayerPrefs::SetInt(GamePlayVariable::isFirstMission, 1);
    qv::PlayerPrefs::SetInt(GamePlayVariable::dayMission, 1);
    LocalDate::WritePref(GamePlayVariable::lastOpenDayMission, LocalDate::Today());
    qv::PlayerPrefs::SetInt(GamePlayVariable::isReceiveRecompense, 1);
}

}  // namespace ProfileDays
