#pragma once
// A timeline of nested tweens and callbacks, itself a tween (it can loop, ease, be delayed and nest).
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween_core.hpp"

namespace qv {

class SequenceCore : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }

    // Structure; only before the sequence starts (false, with a log line, afterwards).
    bool Insert(double at, std::shared_ptr<TweenCore> tween);
    bool Append(std::shared_ptr<TweenCore> tween);
    bool Join(std::shared_ptr<TweenCore> tween);
    bool Prepend(std::shared_ptr<TweenCore> tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool InsertCallback(double at, std::function<void()> fn);
    bool AppendCallback(std::function<void()> fn) { return InsertCallback(duration, std::move(fn)); }
    bool PrependCallback(std::function<void()> fn);

    int itemCount() const { return static_cast<int>(items_.size()); }
    // Killing a sequence kills what it holds.
    void KillChildren();
    void Abandon() override {
        TweenCore::Abandon();
        for (auto& it : items_)
            if (it.tween) it.tween->Abandon();
    }

protected:
    void OnKilled() override { KillChildren(); }
    void Startup() override;
    void ApplyLoop(int loop, double timeInLoop) override;

private:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        long order = 0;
    };
    bool Editable(const char* what) const;
    void Shift(double by);
    void Adopt(const std::shared_ptr<TweenCore>& t);
    // Moves the timeline from lastU_ to u; `jump` sets values without firing the callbacks between.
    void MoveTo(double u, bool jump);
    double SequenceTime(int loop, double timeInLoop) const;

    std::vector<Item> items_;
    double lastAppendStart_ = 0;
    long nextOrder_ = 0;
    double lastU_ = -1;  // before the start
    int lastLoop_ = 0;
};

}  // namespace qv
