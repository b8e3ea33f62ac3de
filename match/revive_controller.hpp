#pragma once
// The revive offer at the player's first death in a campaign level: a countdown during which a
// watched video brings the fighter back; letting it run out or declining loses the level.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
class Text;
class Image;
class AudioSource;
}  // namespace qv

class ReviveController : public qv::Behaviour {
public:
    static inline ReviveController* instance = nullptr;

    qv::Ref<qv::Node> revivePanel;
    qv::Ref<qv::Node> noThankBtn;  // shown after 3 s of counting
    qv::Ref<qv::Text> level;
    qv::Ref<qv::Text> time;        // whole seconds left
    qv::Ref<qv::Image> progress;   // 1 -> 0
    qv::Ref<qv::AudioSource> audio;  // the panel's sound, played by the death routine
    bool isCountDown = false;
    float timeCountDown = 5.f;
    float curTime = 0.f;
    // Whether the dead fighter was a moving one (the revived one moves again); the death
    // routine or the fighter's kind sets it before OnStart, else it is read from Manager.player1.
    bool isMove = false;
    // A video has been asked for and its answer is awaited.
    bool isRequesting = false;
    // Revives taken since the scene started (the run report counts them).
    int revives = 0;
    static constexpr float kNoThanksAfter = 3.f;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OnStart();
    void PressedReviveBtn();
    void NoThanksBtn();
    // Plays the panel's sound when effects are on (what the death routine does on opening).
    void PlayOpenSound();

private:
    // The level is lost: the lose panel, the manager's end of level, the offer closed.
    void Lose();
    // The video was closed early or could not be shown: the countdown goes on where it paused.
    void ResumeAfterVideo();
};
