#pragma once
// A scene load made of build steps, run a few per frame by whoever owns the frame loop (the app).
// Progress is the share of steps done scaled to 0.9; once every step ran it holds at exactly 0.9
// while activation is held back. The first Advance after activation is allowed calls `activate`
// and the load is done.
#include <functional>
#include <string>
#include <vector>

#include "core/scene_load_operation.hpp"

class StepwiseSceneLoad : public SceneLoadOperation {
  public:
    using Step = std::function<void()>;

    StepwiseSceneLoad(std::vector<Step> steps, std::function<void()> activate);

    float progress() const override;
    bool isDone() const override { return done_; }

    // Runs build steps until `budgetSteps` ran or none is left; or activates when all ran and
    // activation is allowed. Call once per frame.
    void Advance(int budgetSteps = 1);
    int stepsDone() const { return static_cast<int>(next_); }
    int stepCount() const { return static_cast<int>(steps_.size()); }

  private:
    std::vector<Step> steps_;
    std::function<void()> activate_;
    size_t next_ = 0;
    bool done_ = false;
};
