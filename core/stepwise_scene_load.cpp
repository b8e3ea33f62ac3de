/*
 * Progress and completion both follow from one cursor into the step list, and the call that runs
 * the last step can also activate.
 */
#include "core/stepwise_scene_load.hpp"

StepwiseSceneLoad::StepwiseSceneLoad(std::vector<Step> steps, std::function<void()> activate)
    : steps_(std::move(steps)), activate_(std::move(activate)) {}

float StepwiseSceneLoad::progress() const {
    if (done_) return 1.f;
    if (next_ >= steps_.size()) return kHeldProgress;
    return kHeldProgress * static_cast<float>(next_) / static_cast<float>(steps_.size());
}

void StepwiseSceneLoad::Advance(int budgetSteps) {
    if (done_) return;
    for (int i = 0; i < budgetSteps && next_ < steps_.size(); ++i) {
        Step& step = steps_[next_++];
        if (step) step();
    }
    if (next_ >= steps_.size() && allowSceneActivation) {
        // Set before the callback, so an Advance call made inside it returns at once.
        done_ = true;
        if (activate_) activate_();
    }
}
