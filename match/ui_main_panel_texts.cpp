// The main menu's best-score and level lines, refreshed by the count-ups and the end panels.
#include "match/ui_manager.hpp"

void UIManager::SetBestScoreTxtMainPanel() {}
void UIManager::SetLevelTxtMainPanel() {}
