/*
 * Turns a stored list of points into a thick polyline in pixel space. Setters fill positions_, and
 * Draw maps the points through the camera matrix, drops repeats, works out a width and colour for
 * each kept point, and hands the arrays to DrawStroke. DrawStroke lays one strip for the body,
 * then adds discs at sharp turns and half discs at open ends. Draw's scratch arrays are static and
 * shared by all instances, so calls must not overlap.
 */
#include "engine/render/line_renderer.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/render/painter.hpp"

namespace qv {

void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

// Never grows the list: set the count first, or the point is dropped with a warning.
void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= positionCount()) {
        Log::Warning("LineRenderer: position " + std::to_string(index) + " out of range (count " +
                     std::to_string(positionCount()) + ")");
        return;
    }
    positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& pts) { positions_ = pts; }
// pts must not point into positions_ itself, because assign overwrites that storage.
void LineRenderer::SetPositions(const Vec3* pts, int n) { positions_.assign(pts, pts + std::max(0, n)); }

void DrawStroke(DrawList& out, const Vec2* px, const float* widthsPx, const Color* cols, int n, bool closed,
                bool roundCaps, bool roundJoins) {
    if (n < 2) {
        if (n == 1 && roundCaps) PixelPaint::Circle(out, px[0], widthsPx[0] * 0.5f, cols[0]);
        return;
    }
    PixelPaint::Strip(out, px, widthsPx, cols, n, closed);
    if (roundJoins) {
        // Only where the path turns enough for the limited mitre to leave a notch.
        for (int i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
            Vec2 a = (px[i] - px[(i + n - 1) % n]).Normalized(), b = (px[(i + 1) % n] - px[i]).Normalized();
            // A dot product of 0.86 is a turn of about 31 degrees.
            if (Vec2::Dot(a, b) < 0.86f && widthsPx[i] >= 2.f) PixelPaint::Circle(out, px[i], widthsPx[i] * 0.5f, cols[i]);
        }
    }
    if (roundCaps && !closed) {
        PixelPaint::HalfDisc(out, px[0], px[0] - px[1], widthsPx[0] * 0.5f, cols[0]);
        PixelPaint::HalfDisc(out, px[n - 1], px[n - 1] - px[n - 2], widthsPx[n - 1] * 0.5f, cols[n - 1]);
    }
}

void LineRenderer::Draw(DrawList& out, const RenderContext& ctx) {
    int n = positionCount();
    if (n == 0 || tint.a <= 0) return;
    static std::vector<Vec2> px;
    static std::vector<float> widths;
    static std::vector<Color> cols;
    px.clear();
    widths.clear();
    cols.clear();
    Mat2D m = useWorldSpace ? ctx.worldToPixels : ctx.worldToPixels * node()->WorldMatrix();
    // Widths are world units; pixels per world unit come from the camera, not the node's scale.
    float ppu = ctx.pixelsPerUnit;
    for (int i = 0; i < n; ++i) {
        Vec2 p = m.Apply(positions_[static_cast<size_t>(i)].xy());
        // Within 0.001 pixel of the last kept point, a segment would have no usable direction.
        if (!px.empty() && (p - px.back()).SqrLength() < 1e-6f) continue;  // repeated point
        // Uses the original index, so dropped repeats do not shift the gradient: index 3 of 5
        // gives 0.75.
        float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
        px.push_back(p);
        widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, t) * ppu);
        cols.push_back(Color::Lerp(startColor, endColor, t) * tint);
    }
    // Closing needs three kept points; with two it would retrace the same segment.
    DrawStroke(out, px.data(), widths.data(), cols.data(), static_cast<int>(px.size()), loop && px.size() > 2, roundCaps,
               roundJoins);
}

}  // namespace qv
