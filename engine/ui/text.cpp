/*
 * Turns a label's settings into draw-list text commands, scaling the font size to pixels,
 * multiplying colours by the context's multiplier and mapping the rect's anchor point through the
 * element's matrix.
 */
#include "engine/ui/text.hpp"

namespace qv {

Vec2 Text::AnchorPoint(const LayoutRect& r) const {
    float x = align == TextAlign::Left ? r.x : align == TextAlign::Right ? r.x + r.w : r.x + r.w * 0.5f;
    // Local y is up: the top of the rect is its larger y.
    float y = valign == TextVAlign::Top ? r.y + r.h : valign == TextVAlign::Bottom ? r.y : r.y + r.h * 0.5f;
    return {x, y};
}

void Text::Populate(UIDrawContext& ctx) {
    if (text.empty() || fontSize <= 0) return;
    Color c = color * ctx.multiplier;
    if (c.a <= 0) return;
    DrawText t;
    t.utf8 = text;
    t.sizePx = fontSize * ctx.pixelsPerUnit;
    t.color = c;
    t.align = align;
    t.valign = valign;
    t.bold = bold;
    t.maxWidthPx = wrap ? ctx.rect.w * ctx.pixelsPerUnit : 0.f;
    t.outline = outlineColor.a > 0 ? outlineColor * ctx.multiplier : Color::Clear();
    t.rotationDeg = ctx.rotationDeg;
    Vec2 anchor = AnchorPoint(ctx.rect);
    // The shadow goes out before the label, so the label is drawn over it. Its offset is added in
    // local units and therefore scales and turns with the node.
    if (shadowColor.a > 0) {
        DrawText s = t;
        s.color = shadowColor * ctx.multiplier;
        s.outline = Color::Clear();
        s.pos = ctx.localToPixels.Apply(anchor + shadowOffset);
        ctx.out.Text(std::move(s));
    }
    t.pos = ctx.localToPixels.Apply(anchor);
    ctx.out.Text(std::move(t));
}

}  // namespace qv
