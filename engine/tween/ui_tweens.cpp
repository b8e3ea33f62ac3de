/*
 * Wraps one component field in a getter and setter and hands both to Tweens. The lambdas hold a
 * Ref and test it on each call, so an empty one reads a fallback and writes nothing. A null
 * component gives a warning and an empty handle.
 */
#include "engine/tween/ui_tweens.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"

namespace qv {
namespace {
bool Check(const void* p, const char* what) {
    if (p) return true;
    Log::Warning(std::string("tween: ") + what + " on a missing component is ignored");
    return false;
}
}  // namespace

Tween DOColor(Graphic* graphic, Color end, float duration) {
    if (!Check(graphic, "DOColor")) return {};
    Ref<Graphic> g(graphic);
    return Tweens::To([g] { return g ? g->color : Color::White(); }, [g](Color c) { if (g) g->color = c; }, end,
                      duration, graphic);
}

Tween DOFade(Graphic* graphic, float endAlpha, float duration) {
    if (!Check(graphic, "DOFade")) return {};
    Ref<Graphic> g(graphic);
    return Tweens::ToAlpha([g] { return g ? g->color : Color::White(); }, [g](Color c) { if (g) g->color = c; },
                           endAlpha, duration, graphic);
}

// At alpha 0 the panel is no longer drawn but can still take touches; blocksRaycasts decides that.
Tween DOFade(CanvasGroup* group, float endAlpha, float duration) {
    if (!Check(group, "DOFade")) return {};
    Ref<CanvasGroup> g(group);
    return Tweens::To([g] { return g ? g->alpha : 1.f; }, [g](float a) { if (g) g->alpha = a; }, endAlpha, duration,
                      group);
}

Tween DOFillAmount(Image* image, float endAmount, float duration) {
    if (!Check(image, "DOFillAmount")) return {};
    Ref<Image> im(image);
    // The end is clamped so an endAmount of 1.5 eases to 1 over the whole duration; the setter
    // clamps too, for eases that overshoot.
    return Tweens::To([im] { return im ? im->fillAmount : 0.f; },
                      [im](float v) { if (im) im->fillAmount = Mathf::Clamp01(v); }, Mathf::Clamp01(endAmount),
                      duration, image);
}

}  // namespace qv
