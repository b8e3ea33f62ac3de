#pragma once
// The state every tween and sequence shares: timing (delay, duration, loops), easing, callbacks and
// the target it animates. Game code works with the Tween / Sequence handles (tween.hpp) instead.
#include <functional>
#include <limits>
#include <memory>

#include "engine/core/object.hpp"
#include "engine/tween/ease.hpp"

namespace qv {

enum class LoopType {
    Restart,      // each loop starts again from the start value
    Yoyo,         // every other loop runs backwards
    Incremental,  // each loop goes on from where the last ended (the change adds up)
};

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // --- configuration (set through the handles before the tween starts) ---
    float delay = 0.f;
    float duration = 0.f;  // one loop, seconds
    int loops = 1;         // -1: for ever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    EaseParams easeParams;
    EaseFunction customEase;
    bool unscaled = false;  // counts game time ignoring Time::timeScale
    bool autoKill = true;   // killed (and so forgotten) when it completes
    float timeScale = 1.f;

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // The object animated: when it is destroyed the tween is killed quietly (no completion).
    void SetTarget(Object* target);
    bool hasTarget() const { return hasTarget_; }
    uint64_t targetId() const { return targetId_; }
    bool targetAlive() const { return !hasTarget_ || static_cast<bool>(target_); }

    // --- state ---
    bool killed() const { return killed_; }
    bool complete() const { return complete_; }
    bool started() const { return started_; }
    bool playing() const { return playing_; }
    bool sequenced() const { return sequenced_; }
    double position() const { return position_; }  // seconds into the loops, delay excluded
    int completedLoops() const { return completedLoops_; }
    double FullDuration() const {
        return loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(duration) * loops;
    }
    long createdFrame = 0;

    // --- control ---
    // Advances a free (not sequenced) tween by dt seconds of its clock.
    void Advance(float dt);
    void Pause() { playing_ = false; }
    void Play() { playing_ = true; }
    void Restart(bool includeDelay);
    void Rewind();
    // Jumps to the end (the last loop's end; the current loop's for endless loops) and completes.
    void Complete();
    // Stops for good; with `complete` it first jumps to the end (firing OnComplete).
    void Kill(bool complete = false);
    // A target that died: killed without completing.
    void KillQuietly();
    // Dropped with its scene: killed without running any callback.
    virtual void Abandon() {
        killed_ = true;
        playing_ = false;
    }

    // --- used by sequences ---
    void MarkSequenced() { sequenced_ = true; }
    // Puts a nested tween at `local` seconds of the sequence's clock for it (its delay included).
    void SetSequencedTime(double local);
    void ResetForSequence();
    // Whole length inside a sequence: delay plus the loops (endless loops count once).
    double SequencedLength() const;

    // Value tweens: the end value is an offset from the start / play from the end value to now.
    virtual bool SetRelative(bool) { return false; }
    virtual bool MakeFrom(bool /*relative*/) { return false; }

protected:
    // After the tween has been killed (a sequence kills what it holds).
    virtual void OnKilled() {}
    // Captures the start values (called once when the delay has passed).
    virtual void Startup() = 0;
    // Sets the animated values for `loop` at `timeInLoop` seconds into it.
    virtual void ApplyLoop(int loop, double timeInLoop) = 0;
    // Eased fraction of the loop, with yoyo's backwards loops reversed.
    float EasedFraction(int loop, double timeInLoop) const;

    void DoStart();
    // Moves to `pos` (clamped to the loops); fires update, loop and completion callbacks.
    void Goto(double pos, bool nested);

    bool killed_ = false;
    bool complete_ = false;
    bool started_ = false;
    bool playing_ = true;
    bool sequenced_ = false;
    bool delayDone_ = false;
    double delayElapsed_ = 0.0;
    double position_ = 0.0;
    int completedLoops_ = 0;

private:
    bool hasTarget_ = false;
    Ref<Object> target_;
    uint64_t targetId_ = 0;
};

}  // namespace qv
