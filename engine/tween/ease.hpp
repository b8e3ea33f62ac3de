#pragma once
// Easing curves: map a tween's progress in [0, 1] to its value fraction (0 at the start, 1 at the end;
// Back and Elastic overshoot on purpose).
#include <functional>

namespace qv {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

// A custom curve, for shapes the list above lacks.
using EaseFunction = std::function<float(float)>;

struct EaseParams {
    // Back: the overshoot (1.70158 when negative). Elastic: the amplitude (1 when below 1).
    float overshootOrAmplitude = -1.f;
    // Elastic: the period as a fraction of the duration (0 = the curve's usual 0.3, or 0.45 for InOut).
    float period = 0.f;
};

// `t` is clamped to [0, 1]; Evaluate(e, 0) is 0 and Evaluate(e, 1) is 1 for every curve.
float EvaluateEase(Ease ease, float t, const EaseParams& params = {});

// "OutQuad" -> Ease::OutQuad; false (and Linear) for an unknown name. For eases named in content.
bool ParseEase(const char* name, Ease& out);
const char* EaseName(Ease ease);

}  // namespace qv
