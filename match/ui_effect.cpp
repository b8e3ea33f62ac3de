// Button press feedback and the animation events of the tutorial and the black list.
#include "match/ui_effect.hpp"

void UIEffect::EffectClickDownButton(qv::Node&) {}
void UIEffect::EffectClickDownModeCampain(qv::Node&) {}
void UIEffect::EffectClickDownMode2Player(qv::Node&) {}
void UIEffect::EffectClickUpButton(qv::Node&) {}
void UIEffect::SetDeactivePanel(qv::Node&) {}
void UIEffect::Attach(qv::Button&) {}
void UIEffect::EndAnimation() {}
void UIEffect::EndCompleteBlackListAnim() {}
void UIEffect::EndTutorial() {}
void UIEffect::OnEndTutorialItem() {}
qv::Routine UIEffect::TutorialItemHint(bool) { co_return; }
