// The board's score and its big gift (15 heal, 15 shield, 5000 coins and three pieces of the
// mission bow, equipped), once per board. Each member logs one debug line until it is built here.
#include <string>

#include "engine/core/log.hpp"
#include "live/daily_bonus_manager.hpp"

namespace {
void NotBuilt(const std::string& what) { qv::Log::Debug("not built yet: DailyBonusManager." + what); }
}  // namespace

void DailyBonusManager::LoadScoreReward() { NotBuilt("LoadScoreReward"); }
qv::Routine DailyBonusManager::SetAnimProgressReward(int curProgress, int prevProgress) {
    NotBuilt("SetAnimProgressReward(" + std::to_string(curProgress) + ", " + std::to_string(prevProgress) + ")");
    co_return;
}
void DailyBonusManager::PressedRewardButton() { NotBuilt("PressedRewardButton"); }
void DailyBonusManager::PressedClaimGiftDailyMission() { NotBuilt("PressedClaimGiftDailyMission"); }
void DailyBonusManager::BuildScoreReward(UIManager*) { NotBuilt("BuildScoreReward"); }
