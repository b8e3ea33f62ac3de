/*
 * Remembers where a node has been and draws the path as a tapering ribbon. LateUpdate drops
 * expired points, then either stores the current position or, when it is too near the last one,
 * keeps it as a temporary head for this frame. Draw walks from newest to oldest and turns each
 * point's age into width and colour.
 */
#include "engine/render/trail_renderer.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/painter.hpp"

namespace qv {

void TrailRenderer::Clear() {
    points_.clear();
    hasHead_ = false;
}

Vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() { Clear(); }

void TrailRenderer::DropOld(float now) {
    // Points are appended in time order, so the expired ones are all at the front; if none is
    // live, the whole list goes.
    auto firstLive = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time <= time; });
    points_.erase(points_.begin(), firstLive);
}

void TrailRenderer::LateUpdate() {
    float now = Time::time;
    DropOld(now);
    hasHead_ = false;
    // Comes after DropOld, so a trail that stops emitting still fades out.
    if (!emitting) return;
    Vec2 pos = node()->GetPosition().xy();
    float minD = std::max(0.f, minVertexDistance);
    if (points_.empty() || Vec2::Distance(points_.back().position, pos) >= minD) {
        points_.push_back({pos, now});
    } else {
        // Too close to keep yet: the ribbon still reaches the node.
        head_ = pos;
        hasHead_ = true;
    }
}

void TrailRenderer::Draw(DrawList& out, const RenderContext& ctx) {
    if (tint.a <= 0 || points_.empty() || time <= 0) return;
    static std::vector<Vec2> px;
    static std::vector<float> widths;
    static std::vector<Color> cols;
    px.clear();
    widths.clear();
    cols.clear();
    float now = Time::time;
    auto add = [&](Vec2 world, float pointTime) {
        Vec2 p = ctx.worldToPixels.Apply(world);
        // Skips points within half a pixel (0.5 squared is 0.25) of the last one kept, so px[0] -
        // px[1] below has a usable direction.
        if (!px.empty() && (p - px.back()).SqrLength() < 0.25f) return;
        // Age 0 at the head, 1 at the tail.
        float u = Mathf::Clamp01((now - pointTime) / time);
        px.push_back(p);
        widths.push_back(Mathf::LerpUnclamped(startWidth, endWidth, u) * ctx.pixelsPerUnit);
        cols.push_back(Color::Lerp(startColor, endColor, u) * tint);
    };
    // Drawn head first so the round cap sits at the node.
    if (hasHead_) add(head_, now);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) add(it->position, it->time);
    int n = static_cast<int>(px.size());
    if (n < 2) return;
    DrawStroke(out, px.data(), widths.data(), cols.data(), n, false, false, false);
    if (roundCaps) {
        // Only the head is capped; the tail thins out.
        PixelPaint::HalfDisc(out, px[0], px[0] - px[1], widths[0] * 0.5f, cols[0]);
    }
}

}  // namespace qv
