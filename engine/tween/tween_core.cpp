/*
 * Carries a tween through delay, start, loops, completion and death. Free tweens come in through
 * Advance and nested ones through SetSequencedTime; both start the tween when its delay has passed
 * and then call Goto. Goto works out the loop, lets the subclass set its values in ApplyLoop, and
 * then fires the callbacks. Those callbacks may kill the tween, so killed_ is read again before
 * work goes on.
 */
#include "engine/tween/tween_core.hpp"

#include <cmath>

namespace qv {

void TweenCore::SetTarget(Object* target) {
    // Kept apart from the reference, so that a destroyed target can be told from no target at all.
    hasTarget_ = target != nullptr;
    target_ = Ref<Object>(target);
    targetId_ = target ? target->id() : 0;
}

float TweenCore::EasedFraction(int loop, double timeInLoop) const {
    float p = duration > 0.f ? static_cast<float>(timeInLoop / duration) : 1.f;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1.f - p;
    // A custom curve is called only strictly between 0 and 1, so a loop begins and ends exactly on
    // its values whatever the curve returns there.
    if (customEase) return p <= 0.f ? 0.f : p >= 1.f ? 1.f : customEase(p);
    return EvaluateEase(ease, p, easeParams);
}

void TweenCore::DoStart() {
    // Set first, so handles already refuse timing changes while onStart runs.
    started_ = true;
    Startup();
    if (onStart) onStart();
}

void TweenCore::Advance(float dt) {
    if (killed_ || complete_ || !playing_ || sequenced_) return;
    double step = static_cast<double>(dt) * timeScale;
    if (!delayDone_) {
        delayElapsed_ += step;
        if (delayElapsed_ < delay) return;
        // Time beyond the delay is not lost: with a delay of 0.5, 0.48 elapsed and a step of 0.05,
        // the tween starts 0.03 seconds in.
        step = delayElapsed_ - delay;
        delayElapsed_ = delay;
        delayDone_ = true;
    }
    if (!targetAlive()) return KillQuietly();
    if (!started_) DoStart();
    if (killed_) return;  // OnStart may kill it
    Goto(position_ + step, false);
}

void TweenCore::Goto(double pos, bool nested) {
    const double full = FullDuration();
    if (pos < 0) pos = 0;
    const bool ends = loops >= 0 && pos >= full;
    if (ends) pos = full;
    int loop;
    if (ends)
        loop = loops;
    else if (duration > 0.f)
        loop = static_cast<int>(std::floor(pos / duration));
    else
        loop = 0;
    const int prevLoops = completedLoops_;
    position_ = pos;
    completedLoops_ = loop;
    if (ends) {
        // With 3 loops of 2 seconds, position 5 is loop 2 at 1 second. Position 7 is cut to 6,
        // where 3 loops are complete but the last one played is number 2, shown at its full 2
        // seconds.
        ApplyLoop(std::max(loops - 1, 0), duration);
    } else {
        ApplyLoop(loop, pos - static_cast<double>(loop) * duration);
    }
    if (killed_) return;
    if (onUpdate) onUpdate();
    if (onStepComplete)
        for (int i = prevLoops; i < loop && !killed_; ++i) onStepComplete();
    if (killed_) return;
    if (ends && !complete_) {
        // Set before the callback, so that calling Complete inside it returns at once.
        complete_ = true;
        if (onComplete) onComplete();
        if (!nested && autoKill && !killed_) Kill(false);
    } else if (!ends && nested) {
        complete_ = false;  // a sequence that loops or runs backwards re-arms its nested tweens
    }
}

void TweenCore::Restart(bool includeDelay) {
    if (killed_ || sequenced_) return;
    complete_ = false;
    completedLoops_ = 0;
    position_ = 0;
    if (includeDelay) {
        delayElapsed_ = 0;
        delayDone_ = delay <= 0.f;
    }
    playing_ = true;
    // Startup is not run again, so the start values captured the first time are reused.
    if (started_) {
        ApplyLoop(0, 0);
        if (onStart) onStart();
    }
}

void TweenCore::Rewind() {
    if (killed_ || sequenced_) return;
    complete_ = false;
    completedLoops_ = 0;
    position_ = 0;
    delayElapsed_ = 0;
    delayDone_ = delay <= 0.f;
    playing_ = false;
    if (started_) ApplyLoop(0, 0);
}

void TweenCore::Complete() {
    if (killed_ || complete_ || sequenced_) return;
    if (!targetAlive()) return KillQuietly();
    delayDone_ = true;
    delayElapsed_ = delay;
    if (!started_) DoStart();
    if (killed_) return;
    // An endless tween has no end to go to, so it gets one: after 3 completed loops it ends with
    // the fourth.
    if (loops < 0) loops = completedLoops_ + 1;
    Goto(FullDuration(), false);
}

void TweenCore::Kill(bool complete) {
    if (killed_) return;
    if (complete) {
        Complete();
        // With autoKill on, Complete has already killed the tween and fired onKill.
        if (killed_) return;
    }
    killed_ = true;
    playing_ = false;
    OnKilled();
    if (onKill) onKill();
}

void TweenCore::KillQuietly() { Kill(false); }

double TweenCore::SequencedLength() const {
    int n = loops < 0 ? 1 : loops;
    return static_cast<double>(delay) + static_cast<double>(duration) * n;
}

void TweenCore::ResetForSequence() {
    if (loops < 0) loops = 1;
}

void TweenCore::SetSequencedTime(double local) {
    if (killed_) return;
    if (!targetAlive()) {
        KillQuietly();
        return;
    }
    if (!started_) {
        if (local < delay) return;  // not reached yet: its values are not touched
        DoStart();
        if (killed_) return;
    }
    // A started tween taken back into its delay gets a negative position, which Goto raises to 0,
    // giving its start values.
    Goto(local - delay, true);
}

}  // namespace qv
