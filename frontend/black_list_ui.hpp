#pragma once
// A card of the black list: one wanted boss as a poster that slides in, with the defeat stamp
// that lands on it when the boss is beaten. The completion panel's last card ends with the
// panel's own animation (which brings in its buttons and spins the wheel).
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

namespace qv {
class AudioSource;
class Node;
}  // namespace qv

class BlackListUI : public qv::Behaviour {
public:
    qv::Ref<qv::Node> defeatRect;    // the stamp; its parent is the stamp holder
    qv::Ref<qv::Node> anim;          // the poster (the card's first child), slid in
    qv::Ref<qv::AudioSource> audio;  // the card's own source, taken when the card wakes
    float stampStartScale = 2.6f;    // the stamp's size before it lands
    float slideFrom = 1400.f;        // the poster's local x before it slides in

    static constexpr float kSlideSeconds = 0.1f;
    static constexpr float kStampSeconds = 0.1f;
    static constexpr float kCompleteWait = 0.5f;

    void Awake() override;

    // After waitTime the poster slides to x = 0 in 0.1 s, then OnSound.
    void OnStartBlackList(float waitTime);
    // The stamp and its holder hidden; after waitTime both shown and the stamp shrinks from
    // its starting size to 1 in 0.1 s, then OnCompleteSetBossDefeat.
    void SetBossDefeat(float waitTime);
    // The same for the finished run's last card, ending with OnCompleteSetEndBossDefeat.
    void SetEndBossDefeat(float waitTime);
    // The stamp shown at once at its landed size.
    void ShowDefeat();
    // The stamp holder hidden (a target not beaten yet).
    void HideDefeat();
    void OnSound();
    void OnCompleteSetBossDefeat();
    void OnCompleteSetEndBossDefeat();
    // 0.5 s later the completion's jingle and the completion panel's animation.
    void CompleteEndBossDefeat();

    // What a test or the autoplay sees: the stamp is on the card.
    bool isDefeatShown() const;

private:
    qv::Routine Slide(float waitTime);
    qv::Routine Stamp(float waitTime, bool isEnd);
    qv::Routine EndBossDefeat();
    qv::Node* holder() const;
};
