/*
 * Turns a posed skeleton into draw-list commands. DrawSkeleton walks the draw order, finds the
 * attachment each slot shows now, joins its transform and tint, and passes both to DrawAttachment.
 * That builds the shape in local units, maps it to pixels and emits the fill before the outline,
 * so the outline lies on top. Groups recurse with the matrix and colour multiplied in. Two scratch
 * vectors made once per DrawSkeleton call are overwritten by each shape, which saves an allocation
 * per attachment.
 */
#include "engine/anim/skeleton_renderer.hpp"

#include <cmath>
#include <vector>

namespace qv {
namespace {

// The determinant is the factor by which areas grow, so its root is an average factor for lengths:
// scaling by 2 and 8 gives 16, hence 4. The absolute value is needed because a flip from y up to y
// down makes the determinant negative.
float PixelScale(const Mat2D& m) { return std::sqrt(std::fabs(m.Det())); }

// Grows with the root of the radius: 25 px gives 5 * 4 = 20 segments. The lower limit of 10 holds
// up to 6.25 px and the upper one of 64 is reached at 256 px.
int CircleSegments(float pixelRadius) { return std::clamp(static_cast<int>(std::sqrt(std::max(pixelRadius, 1.f)) * 4.f), 10, 64); }

void Transform(const Mat2D& m, const std::vector<Vec2>& in, std::vector<Vec2>& out) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = m.Apply(in[i]);
}

// Fills `pts` with a closed outline centred on the origin. `arcSegments` is a divisor below, so it
// must be above zero.
void RectOutline(const Attachment& a, int arcSegments, std::vector<Vec2>& pts) {
    pts.clear();
    float hw = a.width * 0.5f, hh = a.height * 0.5f;
    // Held to half the shorter side so that the arcs cannot overlap: a 40 by 20 rect with radius
    // 15 gets 10, and its short ends become half circles.
    float r = std::min({a.cornerRadius, hw, hh});
    if (r <= 0.f) {
        pts = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
        return;
    }
    // Counter-clockwise from the bottom-right corner's arc, in y-up units.
    const Vec2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -90.f + 90.f * static_cast<float>(k);
        // Both ends of the arc are included, so the straight edges arise between one corner's last
        // point and the next one's first. Two segments give 3 points a corner, 12 in all.
        for (int s = 0; s <= arcSegments; ++s) {
            float ang = (a0 + 90.f * static_cast<float>(s) / static_cast<float>(arcSegments)) * kDeg2Rad;
            pts.push_back({centres[k].x + std::cos(ang) * r, centres[k].y + std::sin(ang) * r});
        }
    }
}

// Draws one attachment through `m`; `col` and `outline` are already tinted by slot and skeleton.
void DrawAttachment(const Attachment& a, const Mat2D& m, Color tint, DrawList& out, std::vector<Vec2>& local,
                    std::vector<Vec2>& px) {
    Color col = tint * a.color;
    // Built from the incoming tint, not from `col`, so a shape's own colour leaves its outline
    // alone. A group passes its `col` down as the tint, so a group's colour does reach its parts'
    // outlines.
    Color outline = tint * a.outlineColor;
    float s = PixelScale(m);
    bool hasOutline = a.outlineWidth > 0.f && outline.a > 0.f;
    switch (a.type) {
        case AttachmentType::Polygon:
            Transform(m, a.points, px);
            // Fill and outline are tested apart, so a shape with a transparent fill can still show
            // its outline.
            if (col.a > 0.f) out.FillPolygon(px.data(), static_cast<int>(px.size()), col);
            if (hasOutline) out.Polyline(px.data(), static_cast<int>(px.size()), a.outlineWidth * s, outline, true, true);
            break;
        case AttachmentType::Circle: {
            int n = CircleSegments(a.radius * s);
            local.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                float ang = 2.f * kPi * static_cast<float>(i) / static_cast<float>(n);
                local[static_cast<size_t>(i)] = {std::cos(ang) * a.radius, std::sin(ang) * a.radius};
            }
            Transform(m, local, px);
            if (col.a > 0.f) out.FillPolygon(px.data(), n, col);
            if (hasOutline) out.Polyline(px.data(), n, a.outlineWidth * s, outline, true, true);
            break;
        }
        case AttachmentType::Line:
            Transform(m, a.points, px);
            if (col.a <= 0.f) break;
            if (px.size() == 2)
                out.Line(px[0], px[1], a.width * s, col, a.round);
            else
                out.Polyline(px.data(), static_cast<int>(px.size()), a.width * s, col, false, a.round);
            break;
        case AttachmentType::Rect: {
            // Segments per quarter circle: a 16 px radius gives 4 * 1.5 = 6.
            int arc = std::clamp(static_cast<int>(std::sqrt(std::max(a.cornerRadius * s, 1.f)) * 1.5f), 2, 12);
            RectOutline(a, arc, local);
            Transform(m, local, px);
            if (col.a > 0.f) out.FillPolygon(px.data(), static_cast<int>(px.size()), col);
            if (hasOutline) out.Polyline(px.data(), static_cast<int>(px.size()), a.outlineWidth * s, outline, true, true);
            break;
        }
        case AttachmentType::Text: {
            if (col.a <= 0.f) break;
            DrawText t;
            t.utf8 = a.text;
            t.pos = m.Apply({0, 0});
            t.sizePx = a.textSize * s;
            t.color = col;
            t.align = a.align;
            t.valign = TextVAlign::Middle;
            t.bold = a.bold;
            // Only the colour is handed over; for text the outline width merely decides whether
            // there is an outline.
            if (hasOutline) t.outline = outline;
            // Local +x as seen on screen (y down), counter-clockwise positive.
            t.rotationDeg = std::atan2(-m.b, m.a) * kRad2Deg;
            out.Text(std::move(t));
            break;
        }
        case AttachmentType::Group:
            // Parts are placed relative to the group. Sharing the scratch vectors is fine here, as
            // the group keeps nothing in them between parts.
            for (const auto& part : a.parts) DrawAttachment(part, m * part.Local(), col, out, local, px);
            break;
    }
}

}  // namespace

int DrawSkeleton(const Skeleton& skeleton, DrawList& out, const Mat2D& toPixels, Color tint) {
    int drawn = 0;
    std::vector<Vec2> local, px;
    const auto& slots = skeleton.slots();
    const auto& bones = skeleton.bones();
    for (int si : skeleton.drawOrder()) {
        if (si < 0 || si >= static_cast<int>(slots.size())) continue;
        const Slot& slot = slots[static_cast<size_t>(si)];
        const Attachment* a = skeleton.GetAttachment(si, slot.attachment);
        if (!a) continue;
        Color slotTint = tint * skeleton.color * slot.color;
        if (slotTint.a <= 0.f) continue;
        const Bone& bone = bones[static_cast<size_t>(slot.data->bone)];
        // The matrices apply right to left: attachment offset, then bone, then pixels.
        DrawAttachment(*a, toPixels * bone.world * a->Local(), slotTint, out, local, px);
        // A group counts once, however many parts it has.
        ++drawn;
    }
    return drawn;
}

}  // namespace qv
