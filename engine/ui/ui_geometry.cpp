/*
 * Builds outlines in local units, cuts them down to their filled part and emits them as indexed
 * triangles. FillPieces copies the shape for each piece and trims the copy with ClipHalfPlane,
 * which needs a convex polygon and leaves one. EmitConvex then triangulates one outline, while
 * EmitBand joins two outlines point by point and so needs equal point counts.
 */
#include "engine/ui/ui_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace qv::uigeo {

void RectPoly(const LayoutRect& r, Poly& out) {
    out = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
}

void RoundedRectPoly(const LayoutRect& r, float radius, int segments, Poly& out) {
    out.clear();
    // A corner can take at most half the shorter side: a 100 x 40 rect with radius 30 gets 20.
    radius = std::clamp(radius, 0.f, std::min(r.w, r.h) * 0.5f);
    // The point count depends on `segments` alone: 32 gives 8 steps and 9 points per corner, 36 in
    // all. An inset outline built with the same value therefore pairs with the outer one in
    // EmitBand.
    int per = std::max(2, segments / 4);
    // Corner centres counter-clockwise from the bottom-right; each arc covers 90 degrees.
    const Vec2 centers[4] = {{r.x + r.w - radius, r.y + radius},
                             {r.x + r.w - radius, r.y + r.h - radius},
                             {r.x + radius, r.y + r.h - radius},
                             {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -90.f + 90.f * static_cast<float>(k);
        for (int s = 0; s <= per; ++s) {
            float a = (a0 + 90.f * static_cast<float>(s) / static_cast<float>(per)) * kDeg2Rad;
            out.push_back({centers[k].x + std::cos(a) * radius, centers[k].y + std::sin(a) * radius});
        }
    }
}

void EllipsePoly(Vec2 c, float rx, float ry, int segments, Poly& out) {
    out.clear();
    segments = std::max(8, segments);
    for (int s = 0; s < segments; ++s) {
        float a = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
    }
}

int SegmentsForPixels(float radiusPx) {
    // Grows with the square root of the radius: 100 px gives 50 segments, 1 px is raised to 12 and
    // 400 px is held at 96.
    return std::clamp(static_cast<int>(std::sqrt(std::max(radiusPx, 1.f)) * 5.f), 12, 96);
}

void ClipHalfPlane(Poly& poly, Vec2 origin, Vec2 normal) {
    if (poly.empty()) return;
    Poly out;
    out.reserve(poly.size() + 2);
    size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        // The index wraps, so the edge from the last point to the first is cut too.
        Vec2 a = poly[i], b = poly[(i + 1) % n];
        float da = Vec2::Dot(a - origin, normal), db = Vec2::Dot(b - origin, normal);
        if (da >= 0) out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            // The ends lie on different sides, so the divisor cannot be zero. With da = 3 and db =
            // -1, t is 0.75, three quarters of the way to b.
            float t = da / (da - db);
            out.push_back(Vec2::Lerp(a, b, t));
        }
    }
    poly = std::move(out);
}

namespace {
Vec2 Dir(float deg) { return {std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)}; }
}  // namespace

void FillPieces(const Poly& shape, const LayoutRect& rect, FillKind kind, int origin, bool clockwise, float amount,
                std::vector<Poly>& pieces) {
    pieces.clear();
    if (shape.size() < 3) return;
    if (kind == FillKind::None || amount >= 1.f) {
        pieces.push_back(shape);
        return;
    }
    if (amount <= 0.f) return;
    Poly p = shape;
    switch (kind) {
        case FillKind::Horizontal:
            // For a rect at x 0, 200 wide, with amount 0.25, origin 1 keeps x >= 150 and any other
            // origin keeps x <= 50.
            if (origin == 1) ClipHalfPlane(p, {rect.x + rect.w * (1.f - amount), 0}, {1, 0});
            else ClipHalfPlane(p, {rect.x + rect.w * amount, 0}, {-1, 0});
            if (p.size() >= 3) pieces.push_back(std::move(p));
            return;
        case FillKind::Vertical:
            if (origin == 1) ClipHalfPlane(p, {0, rect.y + rect.h * (1.f - amount)}, {0, 1});
            else ClipHalfPlane(p, {0, rect.y + rect.h * amount}, {0, -1});
            if (p.size() >= 3) pieces.push_back(std::move(p));
            return;
        case FillKind::Radial360: {
            static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
            float start = kStart[std::clamp(origin, 0, 3)];
            float sweep = 360.f * amount;
            // As a counter-clockwise interval [lo, lo + sweep].
            float lo = clockwise ? start - sweep : start;
            Vec2 c = rect.center();
            // Wedges of at most 90 degrees are convex, so two half-planes cut each exactly.
            int wedges = std::max(1, static_cast<int>(std::ceil(sweep / 90.f - 1e-4f)));
            for (int w = 0; w < wedges; ++w) {
                float a0 = lo + sweep * static_cast<float>(w) / static_cast<float>(wedges);
                float a1 = lo + sweep * static_cast<float>(w + 1) / static_cast<float>(wedges);
                Vec2 d0 = Dir(a0), d1 = Dir(a1);
                Poly q = shape;
                ClipHalfPlane(q, c, {-d0.y, d0.x});  // left of the start ray
                ClipHalfPlane(q, c, {d1.y, -d1.x});  // right of the end ray
                // A wedge that misses the shape leaves fewer than three points and is dropped.
                if (q.size() >= 3) pieces.push_back(std::move(q));
            }
            return;
        }
        case FillKind::None: break;
    }
}

void EmitConvex(DrawList& out, const Mat2D& toPx, const Poly& poly, const std::function<Color(Vec2)>& colorAt) {
    int n = static_cast<int>(poly.size());
    if (n < 3) return;
    std::vector<DrawVertex> v;
    v.reserve(poly.size());
    for (const Vec2& p : poly) v.push_back({toPx.Apply(p), colorAt(p)});
    // Zig-zag between the two ends of the outline: strips instead of a fan, so no long slivers.
    std::vector<int> idx;
    idx.reserve(static_cast<size_t>(3 * (n - 2)));
    int lo = 0, hi = n - 1;
    bool fromLo = true;
    // Five points give (0,1,4), (1,3,4) and (1,2,3), which is n - 2 triangles. Both forms keep the
    // outline's own order, so the winding stays the same throughout.
    while (hi - lo >= 2) {
        if (fromLo) {
            idx.insert(idx.end(), {lo, lo + 1, hi});
            ++lo;
        } else {
            idx.insert(idx.end(), {lo, hi - 1, hi});
            --hi;
        }
        fromLo = !fromLo;
    }
    out.Triangles(v.data(), n, idx.data(), static_cast<int>(idx.size()));
}

void EmitBand(DrawList& out, const Mat2D& toPx, const Poly& outer, const Poly& inner, Color col) {
    size_t n = outer.size();
    if (n < 3 || inner.size() != n) return;
    std::vector<DrawVertex> v;
    v.reserve(2 * n);
    // Outer and inner points alternate: outer point i sits at index 2i and its inner partner at 2i
    // + 1.
    for (size_t i = 0; i < n; ++i) {
        v.push_back({toPx.Apply(outer[i]), col});
        v.push_back({toPx.Apply(inner[i]), col});
    }
    std::vector<int> idx;
    idx.reserve(6 * n);
    for (size_t i = 0; i < n; ++i) {
        // The wrap joins the last pair to the first and closes the ring.
        int a = static_cast<int>(2 * i), b = static_cast<int>(2 * ((i + 1) % n));
        idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    out.Triangles(v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace qv::uigeo
