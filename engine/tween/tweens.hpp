#pragma once
// Making tweens of any value, and acting on all tweens of an object.
//
// Tweens live in a scene's TweenRunner: the scene of the target when there is one (node or
// component), else `scene`, else the active scene. With no scene at all the returned handle is
// empty and a line is logged.
#include <functional>

#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qv {

class Object;
class Scene;

struct Tweens {
    // Ease of a new tween (sequences start Linear).
    static inline Ease defaultEase = Ease::OutQuad;
    static inline bool defaultAutoKill = true;

    // From the getter's value when the tween starts to `end` over `duration` seconds.
    // `target` (optional) ties the tween to an object's life.
    static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
                    Object* target = nullptr, Scene* scene = nullptr);
    static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration,
                    Object* target = nullptr, Scene* scene = nullptr);
    static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration,
                    Object* target = nullptr, Scene* scene = nullptr);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
                    Object* target = nullptr, Scene* scene = nullptr);
    // Only the alpha of a colour; red, green and blue are read fresh each frame and kept.
    static Tween ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration,
                         Object* target = nullptr, Scene* scene = nullptr);
    // A tween with no value: a timer whose callbacks do the work.
    static Tween Delay(float seconds, Object* target = nullptr, Scene* scene = nullptr);
    static Sequence NewSequence(Object* target = nullptr, Scene* scene = nullptr);

    // Registers a tween made by hand (node_tweens.cpp and the other helpers use this).
    static Tween Register(std::shared_ptr<TweenCore> core, Object* target, Scene* scene);

    // All free tweens of `target` (those nested in a sequence go with their sequence).
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static int Pause(const Object* target);
    static int Play(const Object* target);
    static bool IsTweening(const Object* target);
    // In `scene` (the active scene when null).
    static int KillAll(bool complete = false, Scene* scene = nullptr);
    static int PlayingCount(Scene* scene = nullptr);
    static int ActiveCount(Scene* scene = nullptr);

    // The scene an object belongs to (node or component), else the active scene.
    static Scene* SceneOf(const Object* target);
};

}  // namespace qv
