/*
 * Tweens a renderable's tint, whole or alpha only, registering each tween with the renderable as
 * its target and rejecting null with a warning and an empty Tween.
 */
#include "engine/tween/renderable_tweens.hpp"

#include "engine/core/log.hpp"
#include "engine/render/renderable.hpp"
#include "engine/tween/tweens.hpp"

namespace qv {

Tween DOColor(Renderable* renderable, Color end, float duration) {
    if (!renderable) {
        Log::Warning("tween: DOColor on a missing renderer is ignored");
        return {};
    }
    // Both lambdas hold this reference, so after the renderable is destroyed reads give white and
    // writes do nothing.
    Ref<Renderable> r(renderable);
    return Tweens::To([r] { return r ? r->tint : Color::White(); }, [r](Color c) { if (r) r->tint = c; }, end,
                      duration, renderable);
}

Tween DOFade(Renderable* renderable, float endAlpha, float duration) {
    if (!renderable) {
        Log::Warning("tween: DOFade on a missing renderer is ignored");
        return {};
    }
    Ref<Renderable> r(renderable);
    return Tweens::ToAlpha([r] { return r ? r->tint : Color::White(); }, [r](Color c) { if (r) r->tint = c; },
                           endAlpha, duration, renderable);
}

}  // namespace qv
