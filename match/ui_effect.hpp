#pragma once
// Receives the press and release of buttons (press scale, click sound) and the key-frame events
// of authored animations (the tutorial hand's end, the item tutorial's first hint, the black
// list's reveal).
#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
class Button;
}  // namespace qv

class UIEffect : public qv::Behaviour {
public:
    static void EffectClickDownButton(qv::Node& obj);
    static void EffectClickDownModeCampain(qv::Node& obj);
    static void EffectClickDownMode2Player(qv::Node& obj);
    static void EffectClickUpButton(qv::Node& obj);
    static void SetDeactivePanel(qv::Node& panel);
    // Wires a button's down and up to the press scale and click sound.
    static void Attach(qv::Button& button);
    // Every button under root gets the press scale and the click; the two mode buttons of the
    // main panel press with their own scales and without a click.
    static void AttachAll(qv::Node* root);

    void EndAnimation();
    void EndCompleteBlackListAnim();
    void EndTutorial();
    void OnEndTutorialItem();

    // Longest wait, after the item tutorial asks for a sure enemy hit, before the heal hint
    // comes anyway: the enemy waits at most 0.6 s, draws in about a second, and its arrow
    // flies two.
    static constexpr float kSureShotSeconds = 6.f;

private:
    qv::Routine TutorialItemHint(bool hurt);
};
