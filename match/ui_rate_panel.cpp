// The rating prompt.
#include "match/ui_manager.hpp"

void UIManager::OpenRatePanel() {}
void UIManager::PressedRateNowRatePanel() {}
void UIManager::PressedLaterNowRatePanel() {}
