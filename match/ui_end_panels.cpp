// The lose and win panels of a campaign level and their buttons.
#include "match/ui_manager.hpp"

void UIManager::OnLoseGameModeCampain() {}
void UIManager::OnWinGameModeCampain(bool) {}
void UIManager::PressedShareBtnLoseGameModeCampain() {}
void UIManager::PressedAdsBtnLoseGameModeCampain() {}
void UIManager::PressedRestartLoseGameModeCampain() {}
void UIManager::PressedHomeLoseGameModeCampain() {}
void UIManager::PressedShareBtnWinGameModeCampain() {}
void UIManager::PressedAdsBtnWinGameModeCampain() {}
void UIManager::PressedResumeWinGameModeCampain() {}
void UIManager::PressedHomeWinGameModeCampain() {}
int UIManager::BlackListIndex(int level, int startLv, int endLv) {
    const int span = endLv - startLv + 1;
    if (span <= 0) return 0;
    int i = (level - startLv) % span;
    return i < 0 ? i + span : i;
}
