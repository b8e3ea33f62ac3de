/*
 * Turns an element's rect, shape and colours into draw-list geometry. Populate builds the shape's
 * outline, cuts it by the fill into convex pieces, emits those with a colour per point and then
 * lays the border band over them. Art takes its own path through a Painter instead. The geometry
 * is worked out in local units, y up, and ctx.localToPixels takes it to the target.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace qv {

namespace {
uigeo::FillKind KindOf(FillMethod m) {
    switch (m) {
        case FillMethod::Horizontal: return uigeo::FillKind::Horizontal;
        case FillMethod::Vertical: return uigeo::FillKind::Vertical;
        case FillMethod::Radial360: return uigeo::FillKind::Radial360;
        case FillMethod::None: break;
    }
    return uigeo::FillKind::None;
}

// Outline of a basic shape inside `r` with `segments` points per full turn.
void BasicOutline(ImageShape shape, const LayoutRect& r, float radius, int segments, std::vector<Vec2>& out) {
    switch (shape) {
        case ImageShape::RoundedRect: uigeo::RoundedRectPoly(r, radius, segments, out); break;
        case ImageShape::Circle: {
            float rad = std::min(r.w, r.h) * 0.5f;
            uigeo::EllipsePoly(r.center(), rad, rad, segments, out);
            break;
        }
        case ImageShape::Ellipse: uigeo::EllipsePoly(r.center(), r.w * 0.5f, r.h * 0.5f, segments, out); break;
        case ImageShape::Rect:
        case ImageShape::Art: uigeo::RectPoly(r, out); break;
    }
}

int SegmentsFor(ImageShape shape, const LayoutRect& r, float radius, float ppu) {
    // The radius in pixels decides how fine a curve is: a 100 x 40 ellipse at 2 pixels per unit
    // counts as 50 * 2 = 100. A rounded rect goes by its corner radius and gets at least 8 points
    // per turn, so small corners stay round.
    float rpx = (shape == ImageShape::RoundedRect ? radius : std::max(r.w, r.h) * 0.5f) * ppu;
    int seg = uigeo::SegmentsForPixels(rpx);
    return shape == ImageShape::RoundedRect ? std::max(8, seg) : seg;
}

Color Mul(Color a, Color b) { return a * b; }
}  // namespace

void Image::ShapeOutline(const LayoutRect& rect, float ppu, std::vector<Vec2>& out) const {
    BasicOutline(shape, rect, cornerRadius, SegmentsFor(shape, rect, cornerRadius, ppu), out);
}

void Image::FilledPieces(const LayoutRect& rect, float ppu, std::vector<std::vector<Vec2>>& out) const {
    std::vector<Vec2> outline;
    ShapeOutline(rect, ppu, outline);
    uigeo::FillPieces(outline, rect, KindOf(fillMethod), fillOrigin, fillClockwise, Mathf::Clamp01(fillAmount), out);
}

void Image::Populate(UIDrawContext& ctx) {
    const LayoutRect& r = ctx.rect;
    if (r.w <= 0 || r.h <= 0) return;
    if (shape == ImageShape::Art) {
        DrawArt(ctx);
        return;
    }
    Color top = Mul(color, ctx.multiplier);
    Color bottom = useGradient ? Mul(gradientColor, ctx.multiplier) : top;
    // With a gradient one end may be transparent while the other still shows, so the fill is
    // skipped only when both are.
    if (top.a > 0 || bottom.a > 0) {
        std::vector<std::vector<Vec2>> pieces;
        FilledPieces(r, ctx.pixelsPerUnit, pieces);
        auto colorAt = [&](Vec2 p) {
            if (!useGradient) return top;
            // The weight runs from 0 at the lower edge to 1 at the upper: with r.y = -20 and r.h =
            // 40, a point at y = 10 takes 0.75 of `top`. The early return above keeps r.h from
            // being zero.
            return Color::Lerp(bottom, top, Mathf::Clamp01((p.y - r.y) / r.h));
        };
        for (auto& piece : pieces) uigeo::EmitConvex(ctx.out, ctx.localToPixels, piece, colorAt);
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        int seg = SegmentsFor(shape, r, cornerRadius, ctx.pixelsPerUnit);
        // Capped at half the shorter side so the inner rect never turns negative: a width of 30 on
        // 100 x 40 becomes 20, leaving 60 x 0.
        float w = std::min(outlineWidth, std::min(r.w, r.h) * 0.5f);
        std::vector<Vec2> outer, inner;
        BasicOutline(shape, r, cornerRadius, seg, outer);
        LayoutRect in{r.x + w, r.y + w, r.w - 2 * w, r.h - 2 * w};
        // The inner radius shrinks by the width, which keeps the band equally thick around the
        // corners.
        BasicOutline(shape, in, std::max(0.f, cornerRadius - w), seg, inner);
        uigeo::EmitBand(ctx.out, ctx.localToPixels, outer, inner, Mul(outlineColor, ctx.multiplier));
    }
}

Mat2D Image::ArtToLocal(const LayoutRect& r) const {
    // An empty art box would divide by zero; zero scale collapses the art onto the rect's centre
    // instead.
    if (artBounds.w <= 0 || artBounds.h <= 0) return Mat2D{0, 0, 0, 0, r.center().x, r.center().y};
    float sx = r.w / artBounds.w, sy = r.h / artBounds.h;
    // The smaller scale fits both ways: a 1 x 1 box in a 200 x 100 rect is scaled by 100.
    if (preserveAspect) sx = sy = std::min(sx, sy);
    // The centre of the art's box lands on the centre of the rect.
    Vec2 ac = artBounds.center(), rc = r.center();
    return {sx, 0, 0, sy, rc.x - ac.x * sx, rc.y - ac.y * sy};
}

void Image::DrawArt(UIDrawContext& ctx) const {
    Color tint = color * ctx.multiplier;
    if (tint.a <= 0 || art.empty()) return;
    Painter painter(ctx.out, ctx.localToPixels * ArtToLocal(ctx.rect), tint);
    for (const auto& prim : art)
        if (prim.visible) PaintPrimitive(painter, prim);
}

}  // namespace qv
