/*
 * Turns calls on handles into calls on the shared core, and creates the cores that scenes run. A
 * new tween gets its scene from its target, from the scene passed in or from the active scene, and
 * goes to that scene's TweenRunner, while the caller receives a handle to the same core. Calls on
 * a killed or empty handle do nothing. The functions that act on many tweens look up a runner in
 * the same way and pass on the target's id.
 */
#include "engine/tween/tween.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/tween/value_tween.hpp"

namespace qv {

// ---- handles ----

Tween& Tween::SetRelative(bool relative) {
    if (auto* c = live())
        if (!c->SetRelative(relative)) Log::Warning("tween: SetRelative needs a value tween that has not started");
    return *this;
}

Tween& Tween::From(bool relative) {
    if (auto* c = live())
        if (!c->MakeFrom(relative)) Log::Warning("tween: From needs a value tween that has not started");
    return *this;
}

SequenceCore* Sequence::seq() const {
    // The cast holds because a Sequence can only be built from a SequenceCore or copied from
    // another Sequence.
    return core_ && !core_->killed() ? static_cast<SequenceCore*>(core_.get()) : nullptr;
}

Sequence& Sequence::Append(const Tween& t) {
    // The result is dropped, so a refused tween does not break the chain; it simply keeps running
    // by itself in its runner. An accepted one is pruned from the runner, and the sequence's item
    // then keeps it alive.
    if (auto* s = seq()) s->Append(t.core());
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    if (auto* s = seq()) s->Join(t.core());
    return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t) {
    if (auto* s = seq()) s->Insert(at, t.core());
    return *this;
}
Sequence& Sequence::Prepend(const Tween& t) {
    if (auto* s = seq()) s->Prepend(t.core());
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* s = seq()) s->AppendInterval(seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = seq()) s->PrependInterval(seconds);
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // The callback lands at the sequence's end as it is now. Tweens appended later start at that
    // same time and do not push it back.
    if (auto* s = seq()) s->AppendCallback(std::move(fn));
    return *this;
}
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    if (auto* s = seq()) s->PrependCallback(std::move(fn));
    return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (auto* s = seq()) s->InsertCallback(at, std::move(fn));
    return *this;
}

// ---- making tweens ----

namespace {

// A timer: no value, only time and callbacks.
class EmptyTween : public TweenCore {
protected:
    // There is nothing to capture or set: Goto in the base class still counts the time and fires
    // the callbacks.
    void Startup() override {}
    void ApplyLoop(int, double) override {}
};

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration, Object* target,
                Scene* scene) {
    auto core = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), end);
    // Negative durations, and NaN, which fails the comparison, become 0. Such a tween reaches its
    // end on its first step once the delay has passed.
    core->duration = duration > 0.f ? duration : 0.f;
    return Tweens::Register(core, target, scene);
}

}  // namespace

// Falls back to the active scene for a null target, for other kinds of object, and for a node or
// behaviour that is in no scene. Registering and the per-target calls below both use this, so they
// meet at the same runner while the target's scene stays the same.
Scene* Tweens::SceneOf(const Object* target) {
    if (auto* n = dynamic_cast<const Node*>(target); n && n->scene()) return n->scene();
    if (auto* b = dynamic_cast<const Behaviour*>(target); b && b->scene()) return b->scene();
    return Scene::Active();
}

Tween Tweens::Register(std::shared_ptr<TweenCore> core, Object* target, Scene* scene) {
    // With a target, the `scene` argument is not looked at.
    Scene* s = target ? SceneOf(target) : (scene ? scene : Scene::Active());
    if (!s) {
        Log::Error("tween: no scene to run a tween in; it is dropped");
        return Tween();
    }
    // Overwrites whatever the caller put in these two fields, so special values must be set after
    // registering, as Delay does.
    core->ease = defaultEase;
    core->autoKill = defaultAutoKill;
    if (target) core->SetTarget(target);
    TweenRunner::Of(*s).Add(core);
    return Tween(std::move(core));
}

// The overloads differ only in the value type they hand to MakeValue.
Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                 Object* target, Scene* scene) {
    return MakeValue<float>(std::move(get), std::move(set), end, duration, target, scene);
}
Tween Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration,
                 Object* target, Scene* scene) {
    return MakeValue<Vec2>(std::move(get), std::move(set), end, duration, target, scene);
}
Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration,
                 Object* target, Scene* scene) {
    return MakeValue<Vec3>(std::move(get), std::move(set), end, duration, target, scene);
}
Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
                 Object* target, Scene* scene) {
    return MakeValue<Color>(std::move(get), std::move(set), end, duration, target, scene);
}

// Animates a single float. Each step reads the whole colour again and replaces just its alpha, so
// if other code turns the object from white to red halfway through a fade, the next step writes
// red with the new alpha. Without a getter, the fade starts from alpha 0 and writes white.
Tween Tweens::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration,
                      Object* target, Scene* scene) {
    auto getA = [get] { return get ? get().a : 0.f; };
    auto setA = [get, set](float a) {
        if (!set) return;
        Color c = get ? get() : Color::White();
        c.a = a;
        set(c);
    };
    return MakeValue<float>(getA, setA, endAlpha, duration, target, scene);
}

Tween Tweens::Delay(float seconds, Object* target, Scene* scene) {
    auto core = std::make_shared<EmptyTween>();
    core->duration = seconds > 0.f ? seconds : 0.f;
    Tween t = Register(core, target, scene);
    // Register has just applied the default ease, so linear has to come after it. The handle is
    // empty when no scene was found, hence the test.
    if (t.core()) t.core()->ease = Ease::Linear;
    return t;
}

// Does not go through Register, which would put the default ease over the linear one set by
// SequenceCore's constructor. The whole timeline would then be eased on top of each nested tween's
// own ease.
Sequence Tweens::NewSequence(Object* target, Scene* scene) {
    auto core = std::make_shared<SequenceCore>();
    Scene* s = target ? SceneOf(target) : (scene ? scene : Scene::Active());
    if (!s) {
        Log::Error("tween: no scene to run a sequence in; it is dropped");
        return Sequence();
    }
    core->autoKill = defaultAutoKill;
    if (target) core->SetTarget(target);
    TweenRunner::Of(*s).Add(core);
    return Sequence(core);
}

// ---- acting on many ----

namespace {
// Only looks for a runner, unlike TweenRunner::Of, which adds one. A scene without a runner has no
// tweens, so the callers answer 0 or false.
TweenRunner* RunnerFor(Scene* s) { return s ? s->GetSystem<TweenRunner>() : nullptr; }
}  // namespace

// The runner searched is that of the target's current scene. A tween that got its target later
// through SetTarget stays in the runner it was first added to.
int Tweens::Kill(const Object* target, bool complete) {
    auto* r = target ? RunnerFor(SceneOf(target)) : nullptr;
    return r ? r->Kill(target->id(), complete) : 0;
}
int Tweens::Complete(const Object* target) {
    auto* r = target ? RunnerFor(SceneOf(target)) : nullptr;
    return r ? r->Complete(target->id()) : 0;
}
int Tweens::Pause(const Object* target) {
    auto* r = target ? RunnerFor(SceneOf(target)) : nullptr;
    return r ? r->Pause(target->id()) : 0;
}
int Tweens::Play(const Object* target) {
    auto* r = target ? RunnerFor(SceneOf(target)) : nullptr;
    return r ? r->Play(target->id()) : 0;
}
bool Tweens::IsTweening(const Object* target) {
    auto* r = target ? RunnerFor(SceneOf(target)) : nullptr;
    return r && r->IsTweening(target->id());
}
// Covers one scene, the active one by default, not every loaded scene.
int Tweens::KillAll(bool complete, Scene* scene) {
    auto* r = RunnerFor(scene ? scene : Scene::Active());
    return r ? r->KillAll(complete) : 0;
}
int Tweens::PlayingCount(Scene* scene) {
    auto* r = RunnerFor(scene ? scene : Scene::Active());
    return r ? r->PlayingCount() : 0;
}
// Also counts tweens that are paused, or complete but kept because autoKill is off; PlayingCount
// leaves both out.
int Tweens::ActiveCount(Scene* scene) {
    auto* r = RunnerFor(scene ? scene : Scene::Active());
    return r ? r->ActiveCount() : 0;
}

}  // namespace qv
