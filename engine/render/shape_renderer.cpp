/*
 * Keeps an ordered list of primitives and paints it through one Painter per draw, so later entries
 * land on top of earlier ones.
 */
#include "engine/render/shape_renderer.hpp"

#include "engine/core/node.hpp"
#include "engine/render/painter.hpp"

namespace qv {

int ShapeRenderer::Add(ShapePrimitive p) {
    primitives.push_back(std::move(p));
    return static_cast<int>(primitives.size()) - 1;
}

// The pointer goes stale when the vector reallocates, so do not hold it across Add.
ShapePrimitive* ShapeRenderer::Find(std::string_view primitiveName) {
    for (auto& p : primitives)
        if (p.name == primitiveName) return &p;
    return nullptr;
}

void ShapeRenderer::SetColor(Color c) {
    for (auto& p : primitives) {
        p.color = c;
        p.colorBottom = c;
    }
}

void ShapeRenderer::Draw(DrawList& out, const RenderContext& ctx) {
    if (primitives.empty() || tint.a <= 0) return;
    Painter painter(out, ctx.worldToPixels * node()->WorldMatrix(), tint);
    for (const auto& p : primitives) PaintPrimitive(painter, p);
}

}  // namespace qv
