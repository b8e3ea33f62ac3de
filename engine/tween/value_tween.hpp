#pragma once
// A tween of one value read and written through a getter and a setter (float, Vec2, Vec3, Color).
#include <functional>

#include "engine/core/math.hpp"
#include "engine/tween/tween_core.hpp"

namespace qv {

// Arithmetic the tweens need on each value type.
template <class T>
struct TweenMath {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float s) { return a * s; }
};
template <>
struct TweenMath<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

template <class T>
class ValueTween : public TweenCore {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    ValueTween(Getter get, Setter set, T end) : get_(std::move(get)), set_(std::move(set)), end_(end) {}

    // The end value is an offset from the start value.
    bool relative = false;
    // Adjusts the start/end pair once captured (rotations take the short way round).
    std::function<void(T& start, T& end)> adjust;

    bool SetRelative(bool on) override {
        if (started() || captured_) return false;
        relative = on;
        return true;
    }
    bool MakeFrom(bool fromIsRelative) override {
        if (started() || captured_) return false;
        MakeFromValue(end_, fromIsRelative);
        return true;
    }
    // Runs from `from` (set at once) to the value the target has now.
    void MakeFromValue(const T& from, bool fromIsRelative) {
        T now = get_ ? get_() : T{};
        start_ = fromIsRelative ? TweenMath<T>::Add(now, from) : from;
        end_ = now;
        relative = false;
        captured_ = true;
        if (set_ && targetAlive()) set_(start_);
    }
    void SetStart(const T& start) {
        start_ = start;
        captured_ = true;
    }
    const T& startValue() const { return start_; }
    const T& endValue() const { return end_; }

protected:
    void Startup() override {
        if (!captured_) {
            start_ = get_ ? get_() : T{};
            if (relative) end_ = TweenMath<T>::Add(start_, end_);
            captured_ = true;
        }
        if (adjust) adjust(start_, end_);
    }
    void ApplyLoop(int loop, double timeInLoop) override {
        if (!set_ || !targetAlive()) return;
        T change = TweenMath<T>::Sub(end_, start_);
        T base = start_;
        if (loopType == LoopType::Incremental) base = TweenMath<T>::Add(start_, TweenMath<T>::Scale(change, static_cast<float>(loop)));
        set_(TweenMath<T>::Add(base, TweenMath<T>::Scale(change, EasedFraction(loop, timeInLoop))));
    }

    Getter get_;
    Setter set_;
    T start_{};
    T end_;
    bool captured_ = false;
};

}  // namespace qv
