/*
 * Turns a progress fraction into an eased fraction by formula, and converts between eases and
 * their names. EvaluateEase clamps its input, settles both ends itself and then picks one formula,
 * with the bounce and elastic shapes in helpers. The InOut curves squeeze an In curve into the
 * first half and an Out curve into the second, meeting at 0.5. ParseEase and EaseName search the
 * same table in opposite directions. Nothing here keeps state between calls.
 */
#include "engine/tween/ease.hpp"

#include <cmath>
#include <cstring>

#include "engine/core/math.hpp"

namespace qv {
namespace {

constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;

// Four parabolas with the same steepness, each moved along t and raised so that neighbours meet at
// 1. At t = 0.5 the second applies: t becomes about -0.0455, and 7.5625 * t * t + 0.75 gives about
// 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic pieces; `a` amplitude (at least 1), `p` period.
float ElasticShift(float a, float p) { return p / kTwoPi * std::asin(1.f / a); }

// The shift s makes the sine term worth exactly 1/a at t = 1, so the curve arrives at 1 for any
// amplitude. It needs a of at least 1, as asin has no result beyond 1; the caller ensures that.
float InElastic(float t, float a, float p) {
    float s = ElasticShift(a, p);
    t -= 1.f;
    return -(a * std::pow(2.f, 10.f * t) * std::sin((t - s) * kTwoPi / p));
}

// The same shift makes the wave start at -1, which the added 1 lifts to 0.
float OutElastic(float t, float a, float p) {
    float s = ElasticShift(a, p);
    return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}

struct NamedEase {
    const char* name;
    Ease ease;
};
// A new ease needs a row here as well as a case in EvaluateEase; without the row, ParseEase
// rejects it and EaseName reports it as Linear.
constexpr NamedEase kNames[] = {
    {"Linear", Ease::Linear},
    {"InSine", Ease::InSine}, {"OutSine", Ease::OutSine}, {"InOutSine", Ease::InOutSine},
    {"InQuad", Ease::InQuad}, {"OutQuad", Ease::OutQuad}, {"InOutQuad", Ease::InOutQuad},
    {"InCubic", Ease::InCubic}, {"OutCubic", Ease::OutCubic}, {"InOutCubic", Ease::InOutCubic},
    {"InQuart", Ease::InQuart}, {"OutQuart", Ease::OutQuart}, {"InOutQuart", Ease::InOutQuart},
    {"InQuint", Ease::InQuint}, {"OutQuint", Ease::OutQuint}, {"InOutQuint", Ease::InOutQuint},
    {"InExpo", Ease::InExpo}, {"OutExpo", Ease::OutExpo}, {"InOutExpo", Ease::InOutExpo},
    {"InCirc", Ease::InCirc}, {"OutCirc", Ease::OutCirc}, {"InOutCirc", Ease::InOutCirc},
    {"InElastic", Ease::InElastic}, {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
    {"InBack", Ease::InBack}, {"OutBack", Ease::OutBack}, {"InOutBack", Ease::InOutBack},
    {"InBounce", Ease::InBounce}, {"OutBounce", Ease::OutBounce}, {"InOutBounce", Ease::InOutBounce},
};

}  // namespace

float EvaluateEase(Ease ease, float t, const EaseParams& params) {
    t = Mathf::Clamp01(t);
    // The ends are exact for every curve, whatever rounding the formulas would do.
    if (t <= 0.f) return 0.f;
    // Some formulas miss their ends: InExpo would give 2^-10, about 0.001, at 0.
    if (t >= 1.f) return 1.f;
    // Used by the Back curves only. An overshoot of 0 is a valid choice and turns InBack into a
    // plain cubic.
    const float s = params.overshootOrAmplitude >= 0.f ? params.overshootOrAmplitude : 1.70158f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        // The factor is 2 to the power of (degree - 1), here and in the cubic, quartic and quintic
        // forms (4, 8, 16), which brings both halves to 0.5 in the middle. At t = 0.75 this gives
        // 1 - 2 * 0.0625 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = 1.f - t; return 1.f - u * u * u; }
        case Ease::InOutCubic: { float u = 1.f - t; return t < 0.5f ? 4.f * t * t * t : 1.f - 4.f * u * u * u; }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = 1.f - t; return 1.f - u * u * u * u; }
        case Ease::InOutQuart: { float u = 1.f - t; return t < 0.5f ? 8.f * t * t * t * t : 1.f - 8.f * u * u * u * u; }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = 1.f - t; return 1.f - u * u * u * u * u; }
        case Ease::InOutQuint: { float u = 1.f - t; return t < 0.5f ? 16.f * t * t * t * t * t : 1.f - 16.f * u * u * u * u * u; }
        case Ease::InExpo: return std::pow(2.f, 10.f * (t - 1.f));
        case Ease::OutExpo: return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f) : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: { float u = t - 1.f; return std::sqrt(1.f - u * u); }
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t))
                            : 0.5f * (std::sqrt(1.f - (2.f * t - 2.f) * (2.f * t - 2.f)) + 1.f);
        case Ease::InElastic:
        case Ease::OutElastic:
        case Ease::InOutElastic: {
            // The default of -1 ends up as amplitude 1, the smallest that ElasticShift accepts.
            float a = std::max(1.f, params.overshootOrAmplitude);
            float p = params.period > 0.f ? params.period : (ease == Ease::InOutElastic ? 0.45f : 0.3f);
            if (ease == Ease::InElastic) return InElastic(t, a, p);
            if (ease == Ease::OutElastic) return OutElastic(t, a, p);
            return t < 0.5f ? 0.5f * InElastic(2.f * t, a, p) : 0.5f * OutElastic(2.f * t - 1.f, a, p) + 0.5f;
        }
        // Dips below 0 before rising: with the default s, t = 0.5 gives about -0.088.
        case Ease::InBack: return t * t * ((s + 1.f) * t - s);
        case Ease::OutBack: { float u = t - 1.f; return u * u * ((s + 1.f) * u + s) + 1.f; }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to keep the dip
            // visible: 1.70158 becomes about 2.595, and t = 0.25 gives about -0.1.
            float k = s * 1.525f;
            if (t < 0.5f) { float u = 2.f * t; return 0.5f * u * u * ((k + 1.f) * u - k); }
            float u = 2.f * t - 2.f;
            return 0.5f * (u * u * ((k + 1.f) * u + k) + 2.f);
        }
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t)) : 0.5f * OutBounce(2.f * t - 1.f) + 0.5f;
    }
    // Reached only by a value outside the enumerators, which is treated as Linear.
    return t;
}

bool ParseEase(const char* name, Ease& out) {
    // Set before any check so that each failing return leaves Linear behind. The match is exact,
    // including case.
    out = Ease::Linear;
    if (!name) return false;
    for (const auto& n : kNames)
        if (std::strcmp(n.name, name) == 0) {
            out = n.ease;
            return true;
        }
    return false;
}

const char* EaseName(Ease ease) {
    for (const auto& n : kNames)
        if (n.ease == ease) return n.name;
    return "Linear";
}

}  // namespace qv
