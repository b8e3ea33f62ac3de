// The mission panel: today's board evaluated and shown, other days' boards, claims, the day
// tabs' dots, the main panel's mission button and badge, and the seven-day gift's bubble.
// Each member logs one debug line until the panel is built here.
#include <string>

#include "engine/core/log.hpp"
#include "live/daily_bonus_manager.hpp"

namespace {
void NotBuilt(const std::string& what) { qv::Log::Debug("not built yet: DailyBonusManager." + what); }
}  // namespace

void DailyBonusManager::PressedBtnMissionMainPanel() { NotBuilt("PressedBtnMissionMainPanel"); }
void DailyBonusManager::LoadDataMission(int day) { NotBuilt("LoadDataMission(" + std::to_string(day) + ")"); }
void DailyBonusManager::LoadDataMissionCurDay(int day) { NotBuilt("LoadDataMissionCurDay(" + std::to_string(day) + ")"); }
void DailyBonusManager::PressedGetGoldMission(int mission) {
    NotBuilt("PressedGetGoldMission(" + std::to_string(mission) + ")");
}
void DailyBonusManager::PressedBackBtnDailyMissionPanel() { NotBuilt("PressedBackBtnDailyMissionPanel"); }
void DailyBonusManager::OnPointerDownGiftMission7Day() { NotBuilt("OnPointerDownGiftMission7Day"); }
void DailyBonusManager::OnPointerUpGiftMission7Day() { NotBuilt("OnPointerUpGiftMission7Day"); }
void DailyBonusManager::SetNotiImageGiftMission(int day) { NotBuilt("SetNotiImageGiftMission(" + std::to_string(day) + ")"); }
void DailyBonusManager::UpdateMissionIconOnHome() { NotBuilt("UpdateMissionIconOnHome"); }
void DailyBonusManager::BuildMissionPanel(UIManager*) { NotBuilt("BuildMissionPanel"); }
