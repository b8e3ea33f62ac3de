#pragma once
// The first match's demonstration: a hand presses beside the player's fighter, drags back and
// lets go; the fighter follows its two markers (tay1 shown: the finger is down there; tay0 shown:
// it has been lifted), so the first arrow flies as the hand shows. When the shot is over the
// tutorial ends (UIEffect.EndTutorial sets "End"), and the hand keeps miming the drag over a
// "Kill him!" line until the first enemy falls. The item tutorial's first hint, which waits
// for its animation before the heal hint comes, is here too.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class Node;
}
class StickMan;

class TutorialHand : public qv::Behaviour {
public:
    qv::Ref<qv::Node> hand;              // the hand's picture (an interface element)
    qv::Ref<qv::Node> howToPlay, killHim;  // the lines shown during and after the demonstration
    qv::Ref<qv::Node> tay0, tay1;        // world markers the player's fighter follows
    // The animation's "End" parameter: the demonstration has been played.
    bool End = false;

    // Where the finger goes down, from the fighter's body, for a fighter facing right (world units).
    qv::Vec2 pressOffset{2.2f, 2.8f};
    // The drag when no shot at the enemy can be worked out.
    qv::Vec2 defaultPull{-3.0f, -1.4f};
    float appearSeconds = 0.8f;
    float dragSeconds = 1.2f;
    float holdSeconds = 0.35f;
    float afterShotSeconds = 0.4f;
    float waitForFighterSeconds = 5.f;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetEnd(bool end) { End = end; }
    // Plays the demonstration again from the start (a first match started anew).
    void Restart();
    // Stays on the current frame (UIEffect.EndAnimation).
    void Hold();
    bool isDemonstrating() const { return demonstrating; }

    // The drag (from the press point) whose arrow comes closest to the target's torso by the
    // flight rule, for the player's bow; false when the fighters cannot be measured.
    static bool FindDemonstrationPull(const StickMan& player, const StickMan& target, qv::Vec2 pressPoint,
                                      qv::Vec2& pull);

private:
    qv::Routine Play();
    void ShowFinger(qv::Vec3 world, bool pressed);
    // The shot has been shown: the tutorial ends (UIEffect.EndTutorial).
    void FinishDemonstration();
    bool released = false;
    qv::RoutineHandle playing;
    qv::Vec3 finger;
    bool fingerShown = false;
    bool demonstrating = false;
};

// The item tutorial's first hint: it pops in, points at the player for a moment and then tells
// the tutorial its animation is over (UIEffect.OnEndTutorialItem).
class TutorialItemHint : public qv::Behaviour {
public:
    float seconds = 2.5f;
    qv::Ref<qv::Node> card;  // the part that pops in
    void OnEnable() override;

private:
    qv::Routine Play();
    qv::RoutineHandle playing;
};

// Keeps a hint over an interface element wherever it stands (the heal button moves to the other
// side with the side setting), with its arrow bobbing.
class TutorialPointer : public qv::Behaviour {
public:
    qv::Ref<qv::Node> target;
    qv::Ref<qv::Node> bob;
    qv::Vec2 offset{0.f, 96.f};  // canvas units above the target's centre
    void OnEnable() override;
    void LateUpdate() override;
};
