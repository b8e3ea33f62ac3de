// Members of the interface whose panels are not built yet. Each logs one debug line, so a run
// shows where the game reached a missing panel; the panel's own file takes the member over.
#include <string>

#include "engine/core/log.hpp"
#include "match/ui_manager.hpp"

namespace {
void NotBuilt(const std::string& what) { qv::Log::Debug("not built yet: UIManager." + what); }
}  // namespace

// ---- black list ----
void UIManager::OnCompleteBlackListPanel(bool isRandom) {
    NotBuilt(std::string("OnCompleteBlackListPanel(") + (isRandom ? "true" : "false") + ")");
}

void UIManager::RandomGiftCompleteBlackList(float waitTime) {
    NotBuilt("RandomGiftCompleteBlackList(" + std::to_string(waitTime) + ")");
}
