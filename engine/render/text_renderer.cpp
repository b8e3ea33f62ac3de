#include "engine/render/text_renderer.hpp"

#include <cmath>

#include "engine/core/node.hpp"

namespace qv {

void TextRenderer::Draw(DrawList& out, const RenderContext& ctx) {
    if (text.empty()) return;
    Color c = color * tint;
    if (c.a <= 0) return;
    Mat2D world = node()->WorldMatrix();
    Mat2D m = ctx.worldToPixels * world;
    Vec2 xAxis = m.ApplyVector({1, 0});
    Vec2 yAxis = m.ApplyVector({0, 1});
    // A mirrored node would turn the text upside down; read its x axis the other way instead.
    if (world.Det() < 0) xAxis = -xAxis;
    float sizePx = fontSize * yAxis.Length();
    if (sizePx < 1.f) return;
    DrawText t;
    t.utf8 = text;
    t.pos = m.Apply({0, 0});
    t.sizePx = sizePx;
    t.color = c;
    t.align = alignment;
    t.valign = verticalAlignment;
    t.bold = bold;
    t.maxWidthPx = maxWidth > 0 ? maxWidth * xAxis.Length() : 0.f;
    t.outline = outlineColor.a > 0 ? outlineColor * tint : Color::Clear();
    // Pixel y grows downwards: counter-clockwise on screen is atan2(-y, x).
    float rot = std::atan2(-xAxis.y, xAxis.x) * kRad2Deg;
    t.rotationDeg = std::fabs(rot) < 0.01f ? 0.f : rot;
    out.Text(std::move(t));
}

}  // namespace qv
