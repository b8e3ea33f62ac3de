/*
 * Holds the free tweens of one scene and advances them once per LateFrame. Tweens added while that
 * walk is under way wait in pending_ and join the list after it. Killed and sequenced tweens are
 * skipped by the walk, the searches and the counts until Prune drops them. Where callbacks can
 * run, a local shared_ptr keeps the current tween alive.
 */
#include "engine/tween/tween_runner.hpp"

#include <algorithm>

#include "engine/core/time.hpp"

namespace qv {

// Starts from the present clock, so the first unscaled step does not include the time before this
// runner existed.
TweenRunner::TweenRunner() : lastUnscaled_(Time::unscaledTime) {}

TweenRunner::~TweenRunner() {
    // The scene is going: its tweens end without running any more game code.
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list) t->Abandon();
}

TweenRunner& TweenRunner::Of(Scene& scene) {
    if (auto* r = scene.GetSystem<TweenRunner>()) return *r;
    return *scene.AddSystem<TweenRunner>();
}

void TweenRunner::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return;
    tween->createdFrame = Time::frameCount;
    (updating_ ? pending_ : tweens_).push_back(std::move(tween));
}

void TweenRunner::LateFrame(Scene& scene, float dt) {
    // Game time without the time scale: the raw frame time, capped like the scaled one.
    double unscaledNow = Time::unscaledTime;
    double udt = unscaledNow - lastUnscaled_;
    lastUnscaled_ = unscaledNow;
    // A clock that was set back counts as no time passed.
    if (udt < 0) udt = 0;
    udt = std::min(udt, static_cast<double>(scene.maximumDeltaTime));

    // While this is set, Add leaves tweens_ alone and the kill functions put off pruning, so the
    // index below stays valid.
    updating_ = true;
    // Index loop: callbacks may add tweens (they wait in pending_) or kill any of these.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<TweenCore> t = tweens_[i];
        if (t->killed() || t->sequenced()) continue;
        if (!t->targetAlive()) {
            t->KillQuietly();
            continue;
        }
        // A tween made during this frame starts now but first moves next frame.
        float step = t->createdFrame == Time::frameCount ? 0.f : (t->unscaled ? static_cast<float>(udt) : dt);
        // A step of 0 still starts a tween that has no delay, so its start values are taken in the
        // frame it was made.
        t->Advance(step);
    }
    updating_ = false;
    Prune();
    for (auto& t : pending_) tweens_.push_back(std::move(t));
    pending_.clear();
}

// Gives up only the runner's share: a handle or a sequence may still hold the tween.
void TweenRunner::Prune() {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const std::shared_ptr<TweenCore>& t) { return t->killed() || t->sequenced(); }),
                  tweens_.end());
}

// Searches pending_ too, so a tween made earlier in the same walk is found. Id 0 means no target
// and matches nothing. The count covers each match, whether or not `f` changed it: pausing a
// paused tween still counts.
template <class F>
int TweenRunner::ForTarget(uint64_t targetId, F&& f) {
    int n = 0;
    if (targetId == 0) return 0;
    for (auto* list : {&tweens_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<TweenCore> t = (*list)[i];
            if (!t->killed() && !t->sequenced() && t->hasTarget() && t->targetId() == targetId) {
                f(*t);
                ++n;
            }
        }
    return n;
}

int TweenRunner::Kill(uint64_t targetId, bool complete) {
    int n = ForTarget(targetId, [complete](TweenCore& t) { t.Kill(complete); });
    if (!updating_) Prune();
    return n;
}

int TweenRunner::Complete(uint64_t targetId) {
    // Tweens that kill themselves on completing stay in the list, skipped, until a later Prune.
    return ForTarget(targetId, [](TweenCore& t) { t.Complete(); });
}

int TweenRunner::Pause(uint64_t targetId) {
    return ForTarget(targetId, [](TweenCore& t) { t.Pause(); });
}

int TweenRunner::Play(uint64_t targetId) {
    return ForTarget(targetId, [](TweenCore& t) { t.Play(); });
}

// A tween still waiting out its delay counts as tweening. One inside a sequence does not, even if
// it moves this target; the sequence itself counts if it has the target.
bool TweenRunner::IsTweening(uint64_t targetId) const {
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (!t->killed() && !t->sequenced() && t->hasTarget() && t->targetId() == targetId && t->playing() &&
                !t->complete())
                return true;
    return false;
}

// A sequence counts as one, and its nested tweens die with it through OnKilled.
int TweenRunner::KillAll(bool complete) {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<TweenCore> t = (*list)[i];
            if (!t->killed() && !t->sequenced()) {
                t->Kill(complete);
                ++n;
            }
        }
    if (!updating_) Prune();
    return n;
}

int TweenRunner::ActiveCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (!t->killed() && !t->sequenced()) ++n;
    return n;
}

int TweenRunner::PlayingCount() const {
    int n = 0;
    for (auto* list : {&tweens_, &pending_})
        for (auto& t : *list)
            if (!t->killed() && !t->sequenced() && t->playing() && !t->complete()) ++n;
    return n;
}

}  // namespace qv
