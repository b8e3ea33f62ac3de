/*
 * Each frame, has a moving fighter reposition this bar's node.
 */
#include "combat/heath_bar.hpp"

#include "combat/stick_man.hpp"

void HeathBar::Update() {
    StickMan* s = stickMan.get();
    if (s && s->isMove) s->SetPostionHealthBar(*node());
}
