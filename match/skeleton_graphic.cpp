/*
 * Draws a skeletal animation through the canvas: Take finds it and marks it as drawn by its owner,
 * and Populate passes it the canvas transform and colour.
 */
#include "match/skeleton_graphic.hpp"

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/node.hpp"

void SkeletonGraphic::Awake() { Take(); }

qv::SkeletonAnimation* SkeletonGraphic::Take() {
    qv::SkeletonAnimation* s = skeleton.get();
    if (!s && node()) {
        s = node()->GetComponent<qv::SkeletonAnimation>();
        skeleton = s;
    }
    // The world renderer leaves it to the canvas.
    if (s) s->drawnByOwner = true;
    return s;
}

void SkeletonGraphic::Populate(qv::UIDrawContext& ctx) {
    // Taken again at each draw, so an animation assigned after Awake is marked too.
    qv::SkeletonAnimation* s = Take();
    if (!s || !s->valid()) return;
    const qv::Vec2 origin{ctx.rect.x + ctx.rect.w * 0.5f + offset.x, ctx.rect.y + offset.y};
    const qv::Mat2D toPixels = ctx.localToPixels * qv::Mat2D::TRS(origin, 0.f, {scale, scale});
    s->DrawWith(ctx.out, toPixels, ctx.multiplier * color);
}
