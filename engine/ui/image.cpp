#include "engine/ui/image.hpp"

#include <algorithm>
#include <cmath>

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
    if (top.a > 0 || bottom.a > 0) {
        std::vector<std::vector<Vec2>> pieces;
        FilledPieces(r, ctx.pixelsPerUnit, pieces);
        auto colorAt = [&](Vec2 p) {
            if (!useGradient) return top;
            return Color::Lerp(bottom, top, Mathf::Clamp01((p.y - r.y) / r.h));
        };
        for (auto& piece : pieces) uigeo::EmitConvex(ctx.out, ctx.localToPixels, piece, colorAt);
    }
    if (outlineWidth > 0 && outlineColor.a > 0) {
        int seg = SegmentsFor(shape, r, cornerRadius, ctx.pixelsPerUnit);
        float w = std::min(outlineWidth, std::min(r.w, r.h) * 0.5f);
        std::vector<Vec2> outer, inner;
        BasicOutline(shape, r, cornerRadius, seg, outer);
        LayoutRect in{r.x + w, r.y + w, r.w - 2 * w, r.h - 2 * w};
        BasicOutline(shape, in, std::max(0.f, cornerRadius - w), seg, inner);
        uigeo::EmitBand(ctx.out, ctx.localToPixels, outer, inner, Mul(outlineColor, ctx.multiplier));
    }
}

void Image::DrawArt(UIDrawContext& ctx) const {
    const LayoutRect& r = ctx.rect;
    auto at = [&](Vec2 f) { return Vec2{r.x + f.x * r.w, r.y + f.y * r.h}; };
    Color base = Mul(color, ctx.multiplier);
    std::vector<Vec2> poly;
    for (const auto& prim : art) {
        Color c = Mul(prim.color, base);
        if (c.a <= 0) continue;
        auto flat = [c](Vec2) { return c; };
        switch (prim.kind) {
            case ShapePrimitive::Kind::Rect:
            case ShapePrimitive::Kind::RoundedRect:
            case ShapePrimitive::Kind::Ellipse: {
                Vec2 cen = at(prim.center);
                LayoutRect pr{cen.x - prim.size.x * r.w * 0.5f, cen.y - prim.size.y * r.h * 0.5f, prim.size.x * r.w,
                              prim.size.y * r.h};
                ImageShape s = prim.kind == ShapePrimitive::Kind::Rect          ? ImageShape::Rect
                               : prim.kind == ShapePrimitive::Kind::RoundedRect ? ImageShape::RoundedRect
                                                                                : ImageShape::Ellipse;
                BasicOutline(s, pr, prim.radius, SegmentsFor(s, pr, prim.radius, ctx.pixelsPerUnit), poly);
                uigeo::EmitConvex(ctx.out, ctx.localToPixels, poly, flat);
                break;
            }
            case ShapePrimitive::Kind::Circle: {
                float rad = prim.radius * std::min(r.w, r.h);
                uigeo::EllipsePoly(at(prim.center), rad, rad, uigeo::SegmentsForPixels(rad * ctx.pixelsPerUnit), poly);
                uigeo::EmitConvex(ctx.out, ctx.localToPixels, poly, flat);
                break;
            }
            case ShapePrimitive::Kind::Polygon: {
                if (prim.points.size() < 3) break;
                poly.clear();
                for (Vec2 f : prim.points) poly.push_back(ctx.localToPixels.Apply(at(f)));
                ctx.out.FillPolygon(poly.data(), static_cast<int>(poly.size()), c);
                break;
            }
            case ShapePrimitive::Kind::Line: {
                if (prim.points.size() < 2) break;
                poly.clear();
                for (Vec2 f : prim.points) poly.push_back(ctx.localToPixels.Apply(at(f)));
                ctx.out.Polyline(poly.data(), static_cast<int>(poly.size()), prim.width * ctx.pixelsPerUnit, c);
                break;
            }
        }
    }
}

}  // namespace qv
