#pragma once
// Handles to tweens and sequences. A handle is a cheap value: copy it, keep it, call it after the
// tween ended (it then does nothing and reads as inactive).
//
//   DOScale(node, 1.5f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   Sequence s = Tweens::NewSequence();
//   s.Append(DOLocalMoveY(node, 2.f, 0.3f)).AppendInterval(0.5f).AppendCallback([] { ... });
//   co_await s.WaitForCompletion();
//
// Tweens advance once per frame after LateUpdate, by Time::deltaTime (or, with SetUpdate(true),
// by game time that ignores Time::timeScale). A tween made during a frame first moves in the next
// one; it takes its start values when its delay has passed.
#include <functional>
#include <memory>

#include "engine/core/routine.hpp"
#include "engine/tween/sequence_core.hpp"
#include "engine/tween/tween_core.hpp"

namespace qv {

class Object;

// Chainable settings shared by Tween and Sequence.
template <class Self>
class TweenSettings {
public:
    Self& SetEase(Ease e, float overshootOrAmplitude = -1.f, float period = 0.f) {
        if (auto* c = editable()) {
            c->ease = e;
            c->customEase = nullptr;
            c->easeParams = {overshootOrAmplitude, period};
        }
        return self();
    }
    Self& SetEase(EaseFunction curve) {
        if (auto* c = editable()) c->customEase = std::move(curve);
        return self();
    }
    Self& SetDelay(float seconds) {
        if (auto* c = editable()) c->delay = seconds > 0.f ? seconds : 0.f;
        return self();
    }
    // n loops (-1 for ever; 0 counts as 1).
    Self& SetLoops(int n, LoopType type = LoopType::Restart) {
        if (auto* c = editable()) {
            c->loops = n < 0 ? -1 : (n == 0 ? 1 : n);
            c->loopType = type;
        }
        return self();
    }
    // true: game time that ignores Time::timeScale (menus shown while the game is paused).
    Self& SetUpdate(bool unscaledTime) {
        if (auto* c = live()) c->unscaled = unscaledTime;
        return self();
    }
    // false: the tween stays after completing (so it can Restart); Kill it when done with it.
    Self& SetAutoKill(bool autoKill) {
        if (auto* c = live()) c->autoKill = autoKill;
        return self();
    }
    Self& SetTimeScale(float scale) {
        if (auto* c = live()) c->timeScale = scale < 0.f ? 0.f : scale;
        return self();
    }
    // The tween dies quietly with this object; Tweens::Kill(object) finds it.
    Self& SetTarget(Object* target) {
        if (auto* c = live()) c->SetTarget(target);
        return self();
    }
    Self& OnStart(std::function<void()> fn) { return Set(&TweenCore::onStart, std::move(fn)); }
    Self& OnUpdate(std::function<void()> fn) { return Set(&TweenCore::onUpdate, std::move(fn)); }
    Self& OnStepComplete(std::function<void()> fn) { return Set(&TweenCore::onStepComplete, std::move(fn)); }
    Self& OnComplete(std::function<void()> fn) { return Set(&TweenCore::onComplete, std::move(fn)); }
    Self& OnKill(std::function<void()> fn) { return Set(&TweenCore::onKill, std::move(fn)); }

    // Control. Nested tweens (inside a sequence) are controlled through their sequence.
    void Pause() { if (auto* c = live()) c->Pause(); }
    void Play() { if (auto* c = live()) c->Play(); }
    void TogglePause() { if (auto* c = live()) c->playing() ? c->Pause() : c->Play(); }
    // Back to the start and playing (needs SetAutoKill(false) once it has completed).
    void Restart(bool includeDelay = true) { if (auto* c = live()) c->Restart(includeDelay); }
    // Back to the start values, paused.
    void Rewind() { if (auto* c = live()) c->Rewind(); }
    void Complete() { if (auto* c = live()) c->Complete(); }
    void Kill(bool complete = false) {
        if (auto* c = live()) c->Kill(complete);
    }

    // Queries.
    bool IsActive() const { return core_ && !core_->killed(); }
    bool IsPlaying() const { return IsActive() && core_->playing() && !core_->complete(); }
    bool IsComplete() const { return core_ && core_->complete(); }
    // One loop's length, or all loops' (infinite for endless ones); delay excluded.
    float Duration(bool includeLoops = true) const {
        if (!core_) return 0.f;
        return includeLoops ? static_cast<float>(core_->FullDuration()) : core_->duration;
    }
    float Elapsed() const { return core_ ? static_cast<float>(core_->position()) : 0.f; }
    int CompletedLoops() const { return core_ ? core_->completedLoops() : 0; }
    // For routines: `co_await tween.WaitForCompletion();` (also ends when the tween is killed).
    WaitUntil WaitForCompletion() const {
        auto c = core_;
        return WaitUntil([c] { return !c || c->complete() || c->killed(); });
    }
    WaitUntil WaitForKill() const {
        auto c = core_;
        return WaitUntil([c] { return !c || c->killed(); });
    }

    const std::shared_ptr<TweenCore>& core() const { return core_; }

protected:
    TweenSettings() = default;
    explicit TweenSettings(std::shared_ptr<TweenCore> c) : core_(std::move(c)) {}
    Self& self() { return static_cast<Self&>(*this); }
    TweenCore* live() const { return core_ && !core_->killed() ? core_.get() : nullptr; }
    // Timing changes only before the tween starts.
    TweenCore* editable() const { return core_ && !core_->killed() && !core_->started() ? core_.get() : nullptr; }
    Self& Set(std::function<void()> TweenCore::*field, std::function<void()> fn) {
        if (auto* c = live()) (c->*field) = std::move(fn);
        return self();
    }
    std::shared_ptr<TweenCore> core_;
};

class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> c) : TweenSettings(std::move(c)) {}
    // The end value is an offset from the value at the start.
    Tween& SetRelative(bool relative = true);
    // Plays backwards: from the given end value to the value the target has now (set at once).
    Tween& From(bool relative = false);
};

class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<SequenceCore> c) : TweenSettings(std::move(c)) {}
    operator Tween() const { return Tween(core_); }

    // Adds at the end of the sequence.
    Sequence& Append(const Tween& t);
    Sequence& Append(const Sequence& s) { return Append(Tween(s)); }
    // Plays together with the last appended (or joined) tween.
    Sequence& Join(const Tween& t);
    Sequence& Join(const Sequence& s) { return Join(Tween(s)); }
    // At `at` seconds of the sequence, whatever else plays then.
    Sequence& Insert(float at, const Tween& t);
    Sequence& Insert(float at, const Sequence& s) { return Insert(at, Tween(s)); }
    // At the start; what was there moves later.
    Sequence& Prepend(const Tween& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

private:
    SequenceCore* seq() const;
};

}  // namespace qv
