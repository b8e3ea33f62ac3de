/*
 * Draws a run-time picture as one upright rectangle covering the element, and can size the element
 * to the picture.
 */
#include "engine/ui/raw_image.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv {

void RawImage::Populate(UIDrawContext& ctx) {
    if (!texture || texture->empty()) return;
    // The rect's corners on the target; a turned element draws its upright bounds.
    const LayoutRect& r = ctx.rect;
    Vec2 corners[4] = {ctx.localToPixels.Apply({r.x, r.y}), ctx.localToPixels.Apply({r.x + r.w, r.y}),
                       ctx.localToPixels.Apply({r.x, r.y + r.h}), ctx.localToPixels.Apply({r.x + r.w, r.y + r.h})};
    // Minimum and maximum are taken over all four corners because the matrix may flip or turn
    // them: a 100 x 100 square turned by 45 degrees gives a box about 141 wide.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    DrawPicture p;
    p.picture = texture;
    p.dst = {x0, y0, x1 - x0, y1 - y0};
    p.tint = color * ctx.multiplier;
    ctx.out.Picture(std::move(p));
}

void RawImage::SetNativeSize() {
    // Without a picture, a node or a UIRect the size stays as it is.
    if (!texture || texture->empty()) return;
    if (auto* rect = node() ? node()->GetComponent<UIRect>() : nullptr)
        rect->SetSize({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
}

}  // namespace qv
