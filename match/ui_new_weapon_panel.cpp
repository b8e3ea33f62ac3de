// The new-weapon panel's buttons (the stores open the panel).
#include "match/ui_manager.hpp"

void UIManager::PressedEquipGetNewWeaponPanel() {}
void UIManager::PressedNoThankGetNewWeaponPanel() {}
