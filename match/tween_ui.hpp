#pragma once
// Small tweens of an interface element or a floating text: the grow-in and rise of damage numbers
// and head-shot banners, the blink of a highlighted picture, the pulse of a button that wants a
// press, and the sway of a pointing hint.
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"

#include <string>
#include <vector>

class TweenUI : public qv::Behaviour {
public:
    bool isScale = false;        // grows in from nothing when started
    bool isPingPongMove = false;  // sways sideways for ever while shown
    bool isLeft = false;          // sways to the left (-10) rather than the right (+5)
    float timeTweenY = 0.25f;     // seconds of the grow-in and the rise

    static constexpr float kRise = 0.5f;
    static constexpr float kPulseScale = 1.5f;
    static constexpr float kPulseScaleWatchAds = 1.1f;
    static constexpr float kPulseSeconds = 0.5f;
    static constexpr float kSwaySeconds = 2.f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    // A floating text keeps inside the camera's view, below the HUD's top strip, and clear of
    // the floating texts shown before it (it moves up over them).
    void LateUpdate() override;

    static constexpr float kScreenMargin = 0.3f;   // world units kept free at the view's edges
    static constexpr float kTopStrip = 3.8f;       // the HUD's top strip, in world units
    static constexpr float kTextGap = 0.15f;       // between two floating texts
    // The world rectangle (centre, half size) a floating text takes at its full size.
    bool FloatingRect(qv::Vec2& centre, qv::Vec2& half) const;

    // Grows to full size and rises (with isScale), then goes back to the pool after timeWait.
    void OnStart(float timeWait);
    // Blinks the picture to faded white and back (12 times in 0.1 s steps), ending white.
    void OnStartTweenColor();
    void OnStartScaleUpdate();
    void OnStartScaleUpdateWatchAds();
    void OnEndScaleUpdate();
    void OnEndScaleUpdateWatchAds();

private:
    void Begin();
    void Pulse(float to);
    qv::Routine GiveBackAfter(float seconds);
    qv::RoutineHandle giveBack;
    qv::Vec3 fullScale{1, 1, 1};
    bool floating = false;
    void KeepClear(size_t index);
    // The floating texts on screen, oldest first, and the frame they were last laid out in.
    static inline std::vector<qv::Ref<TweenUI>> shownFloating;
    static inline long laidOutFrame = -1;
    // The text's size at 100 pixels to the em, kept while the text and its face stay the ones
    // measured: every floating text is looked at every frame while others are shown.
    mutable std::string measuredText_;
    mutable bool measuredBold_ = false;
    mutable bool measured_ = false;
    mutable qv::Vec2 measured100_;
};
