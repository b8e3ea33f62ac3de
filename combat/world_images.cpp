/*
 * Draws the node's own images over the full size, then its direct children's over the inset size,
 * feeding each Populate a matrix from the node's local space to pixels.
 */
#include "combat/world_images.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/node.hpp"
#include "engine/ui/image.hpp"

namespace {
void DrawImagesOf(const qv::Node& n, qv::Vec2 size, qv::DrawList& out, const qv::RenderContext& ctx, qv::Color tint) {
    if (!n.activeInHierarchy()) return;
    const qv::Mat2D m = ctx.worldToPixels * n.WorldMatrix();
    // The determinant is an area scale, so its root is a length scale: 20 by 20 gives 400, hence
    // 20. A mirrored node's is negative, hence fabs.
    const float ppu = std::sqrt(std::fabs(m.Det()));
    for (auto& c : n.components()) {
        auto* img = dynamic_cast<qv::Image*>(c.get());
        if (!img || !img->isActiveAndEnabled()) continue;
        qv::UIDrawContext dc{out, m, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, tint, ppu, n.GetRotation()};
        img->Populate(dc);
    }
}
}  // namespace

void WorldImages::Draw(qv::DrawList& out, const qv::RenderContext& ctx) {
    DrawImagesOf(*node(), size, out, ctx, tint);
    const qv::Vec2 inner{std::max(0.f, size.x - 2.f * childInset.x), std::max(0.f, size.y - 2.f * childInset.y)};
    for (auto& ch : node()->children()) DrawImagesOf(*ch, inner, out, ctx, tint);
}
