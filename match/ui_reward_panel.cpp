// The reward panel: a fixed amount shown with an animation and credited when it ends.
#include "match/ui_manager.hpp"

void UIManager::ShowRewardPanel(int) {}
