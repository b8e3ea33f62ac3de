// The campaign HUD: score, level, experience bar, item buttons and the boss banner.
#include "match/ui_manager.hpp"

void UIManager::OnStartModeCampain() {}
void UIManager::SetProgressBarLevel(float) {}
qv::Routine UIManager::RunProgressBar(float) { co_return; }
void UIManager::SetHealTxtModeCampain() {}
void UIManager::SetShieldTxtModeCampain() {}
void UIManager::PressedHealBtnModeCampain() {}
void UIManager::PressedShieldBtnModeCampain() {}
void UIManager::SetScoreTxtModeCampain(int score) { shownScore = score; }
void UIManager::RunEffectScoreModeCampain(int points) { StartCoroutine(EffectScoreModeCampain(points)); }
qv::Routine UIManager::EffectScoreModeCampain(int) { co_return; }
void UIManager::OnBossStartAppear() {}
void UIManager::OnBossEndAppear() {}
