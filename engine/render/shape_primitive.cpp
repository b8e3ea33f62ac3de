/*
 * Builds primitives through factory methods and turns them into painter calls. PaintPrimitive
 * picks the route: rings and thick arcs become a triangle band, polylines are split into capsules
 * that come back through PaintPrimitive, and the remaining kinds yield one closed contour that is
 * filled and then stroked. Points, colours and indices live in shared scratch vectors that the
 * next primitive overwrites, so painting has to stay on one thread. A table of kinds and names
 * serves the conversions to and from text.
 */
#include "engine/render/shape_primitive.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.hpp"

namespace qv {

ShapePrimitive ShapePrimitive::MakeRect(Vec2 centre, Vec2 size, Color c) {
    ShapePrimitive p;
    p.kind = ShapeKind::Rect;
    p.centre = centre;
    p.size = size;
    p.color = c;
    return p;
}
ShapePrimitive ShapePrimitive::MakeRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, Color c) {
    ShapePrimitive p = MakeRect(centre, size, c);
    p.kind = ShapeKind::RoundedRect;
    p.radius = cornerRadius;
    return p;
}
ShapePrimitive ShapePrimitive::MakeCircle(Vec2 centre, float radius, Color c) {
    ShapePrimitive p;
    p.kind = ShapeKind::Circle;
    p.centre = centre;
    p.radius = radius;
    p.color = c;
    return p;
}
ShapePrimitive ShapePrimitive::MakeEllipse(Vec2 centre, Vec2 size, Color c) {
    ShapePrimitive p = MakeRect(centre, size, c);
    p.kind = ShapeKind::Ellipse;
    return p;
}
ShapePrimitive ShapePrimitive::MakeRing(Vec2 centre, float radius, float thickness, Color c) {
    ShapePrimitive p = MakeCircle(centre, radius, c);
    p.kind = ShapeKind::Ring;
    p.width = thickness;
    return p;
}
// Width is set even when thickness is 0, because that value selects a pie slice while the struct's
// default of 0.1 would select a band.
ShapePrimitive ShapePrimitive::MakeArc(Vec2 centre, float radius, float startDeg, float sweepDeg, float thickness, Color c) {
    ShapePrimitive p = MakeCircle(centre, radius, c);
    p.kind = ShapeKind::Arc;
    p.startAngle = startDeg;
    p.sweepAngle = sweepDeg;
    p.width = thickness;
    return p;
}
ShapePrimitive ShapePrimitive::MakePolygon(std::vector<Vec2> pts, Color c) {
    ShapePrimitive p;
    p.kind = ShapeKind::Polygon;
    p.points = std::move(pts);
    p.color = c;
    return p;
}
ShapePrimitive ShapePrimitive::MakeCapsule(Vec2 a, Vec2 b, float width, Color c) {
    ShapePrimitive p;
    p.kind = ShapeKind::Capsule;
    p.points = {a, b};
    p.width = width;
    p.color = c;
    return p;
}
ShapePrimitive ShapePrimitive::MakePolyline(std::vector<Vec2> pts, float width, Color c, bool closed) {
    ShapePrimitive p;
    p.kind = ShapeKind::Polyline;
    p.points = std::move(pts);
    p.width = width;
    p.color = c;
    p.closed = closed;
    return p;
}
ShapePrimitive ShapePrimitive::MakeStar(Vec2 centre, float radius, float innerRadius, int tips, Color c) {
    ShapePrimitive p = MakeCircle(centre, radius, c);
    p.kind = ShapeKind::Star;
    p.innerRadius = innerRadius;
    p.count = tips;
    return p;
}
ShapePrimitive& ShapePrimitive::Gradient(Color top, Color bottom) {
    gradient = true;
    color = top;
    colorBottom = bottom;
    return *this;
}
ShapePrimitive& ShapePrimitive::Outline(Color c, float w) {
    outlineColor = c;
    outlineWidth = w;
    return *this;
}
ShapePrimitive& ShapePrimitive::Named(std::string n) {
    name = std::move(n);
    return *this;
}

namespace {
struct KindName {
    ShapeKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {ShapeKind::Rect, "rect"},       {ShapeKind::RoundedRect, "roundrect"}, {ShapeKind::Circle, "circle"},
    {ShapeKind::Ellipse, "ellipse"}, {ShapeKind::Ring, "ring"},             {ShapeKind::Arc, "arc"},
    {ShapeKind::Polygon, "polygon"}, {ShapeKind::Capsule, "capsule"},       {ShapeKind::Polyline, "line"},
    {ShapeKind::Star, "star"},
};

// Scratch for outlines and fills; PaintPrimitive does not nest.
std::vector<Vec2> g_pts;
std::vector<Vec2> g_inner;
std::vector<Color> g_cols;
std::vector<int> g_idx;

Vec2 Rotate(Vec2 v, float deg) {
    if (deg == 0) return v;
    float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// Appends seg + 1 points, both ends included, so from 90 with sweep 90 and seg 2 gives 90, 135 and
// 180 degrees. seg must be above 0 because it divides the sweep. rot turns each offset about c and
// leaves c in place.
void AppendArc(std::vector<Vec2>& out, Vec2 c, float rx, float ry, float fromDeg, float sweepDeg, int seg, float rot) {
    for (int s = 0; s <= seg; ++s) {
        float a = (fromDeg + sweepDeg * s / seg) * kDeg2Rad;
        out.push_back(c + Rotate({std::cos(a) * rx, std::sin(a) * ry}, rot));
    }
}

// Closed outline of the shape in local units (for fill and outline), or false when the kind
// is not a single closed contour.
bool Contour(const Painter& pt, const ShapePrimitive& p, std::vector<Vec2>& out) {
    out.clear();
    switch (p.kind) {
        case ShapeKind::Rect: {
            Vec2 h = p.size * 0.5f;
            for (Vec2 v : {Vec2{-h.x, h.y}, Vec2{h.x, h.y}, Vec2{h.x, -h.y}, Vec2{-h.x, -h.y}})
                out.push_back(p.centre + Rotate(v, p.rotation));
            return true;
        }
        case ShapeKind::RoundedRect: {
            // Absolute half sizes keep the upper clamp limit from going negative. A size of 4 by 1
            // with radius 2 gets r = 0.5 and corner centres at x = 1.5 and -1.5, so the short
            // sides become half circles.
            Vec2 h{std::fabs(p.size.x) * 0.5f, std::fabs(p.size.y) * 0.5f};
            float r = std::clamp(p.radius, 0.f, std::min(h.x, h.y));
            int seg = std::max(2, pt.SegmentsFor(r, 90.f));
            const Vec2 corners[4] = {{h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
            for (int k = 0; k < 4; ++k) {
                if (r <= 0) {
                    out.push_back(p.centre + Rotate(corners[k], p.rotation));
                    continue;
                }
                // Corner k starts at 90 * k degrees, so the top right runs from 0 to 90 and the
                // top left follows from 90. The centre is already rotated, hence the rotation goes
                // into the start angle and rot stays 0.
                AppendArc(out, p.centre + Rotate(corners[k], p.rotation), r, r, 90.f * k + p.rotation, 90.f, seg, 0);
            }
            return true;
        }
        case ShapeKind::Circle:
        case ShapeKind::Ellipse: {
            float rx = p.kind == ShapeKind::Circle ? p.radius : p.size.x * 0.5f;
            float ry = p.kind == ShapeKind::Circle ? p.radius : p.size.y * 0.5f;
            if (rx <= 0 || ry <= 0) return false;
            int seg = pt.SegmentsFor(std::max(rx, ry));
            AppendArc(out, p.centre, rx, ry, 90.f, 360.f, seg, p.rotation);
            out.pop_back();  // the last point repeats the first
            return true;
        }
        case ShapeKind::Polygon:
            if (p.points.size() < 3) return false;
            out = p.points;
            return true;
        case ShapeKind::Capsule: {
            if (p.points.size() < 2 || p.width <= 0) return false;
            Vec2 a = p.points[0], b = p.points[1];
            float r = p.width * 0.5f;
            Vec2 d = b - a;
            float ang = d.SqrLength() > 1e-12f ? std::atan2(d.y, d.x) * kRad2Deg : 0.f;
            int seg = std::max(3, pt.SegmentsFor(r, 180.f));
            // Half circle about b, then about a; the long sides are just the joins between them.
            // With a at (0, 0) and b at (0, -1.3), ang is -90 and the first arc runs from -180 to
            // 0 through the bottom.
            AppendArc(out, b, r, r, ang - 90.f, 180.f, seg, 0);
            AppendArc(out, a, r, r, ang + 90.f, 180.f, seg, 0);
            return true;
        }
        case ShapeKind::Star: {
            // Tips and notches alternate, starting with a tip that points up at rotation 0. Five
            // tips give ten points 36 degrees apart; a count below 2 is raised to 2, which also
            // keeps the division valid.
            int tips = std::max(2, p.count);
            for (int i = 0; i < tips * 2; ++i) {
                float r = (i % 2 == 0) ? p.radius : p.innerRadius;
                float a = (90.f + p.rotation + 180.f * i / tips) * kDeg2Rad;
                out.push_back(p.centre + Vec2{std::cos(a) * r, std::sin(a) * r});
            }
            return true;
        }
        case ShapeKind::Arc: {
            // A band is painted by PaintBand instead. The pie slice puts the centre first, and the
            // fan in PaintPrimitive relies on that position.
            if (p.width > 0) return false;
            int seg = std::max(2, pt.SegmentsFor(p.radius, p.sweepAngle));
            out.push_back(p.centre);
            AppendArc(out, p.centre, p.radius, p.radius, p.startAngle, p.sweepAngle, seg, 0);
            return true;
        }
        default:
            return false;
    }
}

// Maps height to a colour per point: with top 2 and bottom 0, y = 0.5 gives t = 0.75, three
// quarters of the way to colorBottom. A shape without height gets color everywhere, avoiding a
// division by zero.
void GradientColours(const ShapePrimitive& p, const std::vector<Vec2>& pts, float top, float bottom, std::vector<Color>& cols) {
    cols.resize(pts.size());
    float h = top - bottom;
    for (size_t i = 0; i < pts.size(); ++i) {
        float t = h > 1e-9f ? (top - pts[i].y) / h : 0.f;
        cols[i] = Color::Lerp(p.color, p.colorBottom, Mathf::Clamp01(t));
    }
}

void YRange(const std::vector<Vec2>& pts, float& top, float& bottom) {
    top = -1e30f;
    bottom = 1e30f;
    for (Vec2 v : pts) {
        top = std::max(top, v.y);
        bottom = std::min(bottom, v.y);
    }
}

// Band between two radii (rings and thick arcs).
void PaintBand(Painter& pt, const ShapePrimitive& p, float startDeg, float sweepDeg, bool closed) {
    float rOut = p.radius, rIn = std::max(0.f, p.radius - p.width);
    int seg = std::max(2, pt.SegmentsFor(rOut, sweepDeg));
    g_pts.clear();
    g_inner.clear();
    AppendArc(g_pts, p.centre, rOut, rOut, startDeg, sweepDeg, seg, 0);
    AppendArc(g_inner, p.centre, rIn, rIn, startDeg, sweepDeg, seg, 0);
    static std::vector<Vec2> all;
    all.clear();
    // Outer points take even indices and inner points odd ones, so segment 0 is the quad 0, 1, 3,
    // 2, cut into triangles 0, 1, 3 and 0, 3, 2.
    for (size_t i = 0; i < g_pts.size(); ++i) {
        all.push_back(g_pts[i]);
        all.push_back(g_inner[i]);
    }
    g_idx.clear();
    for (int s = 0; s < seg; ++s) {
        int i = 2 * s;
        g_idx.insert(g_idx.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    const Color* cols = nullptr;
    if (p.gradient) {
        // The range is the full circle's height even for a partial arc, so an arc covering only
        // the upper half stops halfway through the gradient. The rims use the same range to match
        // the fill.
        GradientColours(p, all, p.centre.y + rOut, p.centre.y - rOut, g_cols);
        cols = g_cols.data();
    }
    pt.FillTriangles(all.data(), static_cast<int>(all.size()), g_idx.data(), static_cast<int>(g_idx.size()), p.color, cols);
    if (PixelPaint::antialias) {
        static std::vector<Vec2> rim;
        static std::vector<Color> rimCols;
        if (closed) {
            // Two separate rims: the outer one, and the inner one (its outside is the hole).
            for (int k = 0; k < 2; ++k) {
                const std::vector<Vec2>& arc = k == 0 ? g_pts : g_inner;
                rim.assign(arc.begin(), arc.end() - 1);
                if (p.gradient) GradientColours(p, rim, p.centre.y + rOut, p.centre.y - rOut, rimCols);
                // Reversing the inner rim flips its winding; the colours must turn with it to stay
                // paired with their points.
                if (k == 1) std::reverse(rim.begin(), rim.end()), std::reverse(rimCols.begin(), rimCols.end());
                if (rim.size() >= 3 && (k == 0 || rIn > 0)) pt.Fringe(rim.data(), static_cast<int>(rim.size()), p.color, p.gradient ? rimCols.data() : nullptr);
            }
        } else {
            rim.assign(g_pts.begin(), g_pts.end());
            rim.insert(rim.end(), g_inner.rbegin(), g_inner.rend());
            if (p.gradient) GradientColours(p, rim, p.centre.y + rOut, p.centre.y - rOut, rimCols);
            pt.Fringe(rim.data(), static_cast<int>(rim.size()), p.color, p.gradient ? rimCols.data() : nullptr);
        }
    }
    if (p.outlineColor.a > 0 && p.outlineWidth > 0) {
        if (closed) {
            // The strokes close themselves, so the repeated end point goes. This has to follow the
            // fill and the rims, which rely on it being there.
            g_pts.pop_back();
            g_inner.pop_back();
            pt.Stroke(g_pts.data(), static_cast<int>(g_pts.size()), p.outlineWidth, p.outlineColor, true);
            pt.Stroke(g_inner.data(), static_cast<int>(g_inner.size()), p.outlineWidth, p.outlineColor, true);
        } else {
            std::vector<Vec2> loop(g_pts.begin(), g_pts.end());
            loop.insert(loop.end(), g_inner.rbegin(), g_inner.rend());
            pt.Stroke(loop.data(), static_cast<int>(loop.size()), p.outlineWidth, p.outlineColor, true);
        }
    }
}

// Runs before the outer PaintPrimitive has touched the scratch, which is why calling back into it
// works. The caller guarantees at least one point; with none, n - 1 would wrap round.
void PaintCapsules(Painter& pt, const ShapePrimitive& p) {
    size_t n = p.points.size();
    if (n == 1) {
        ShapePrimitive dot = ShapePrimitive::MakeCircle(p.points[0], p.width * 0.5f, p.color);
        PaintPrimitive(pt, dot);
        return;
    }
    // Four closed points give four segments, the last returning to point 0 through the modulo. Two
    // closed points still give one, as the way back would cover the same segment.
    size_t segs = p.closed && n > 2 ? n : n - 1;
    // The fields copied below are the ones the capsule path reads; if that path starts to read
    // another, it has to be copied here too. Gradient and outline apply to each segment on its
    // own.
    static ShapePrimitive cap;  // reused: no allocation per frame
    cap.kind = ShapeKind::Capsule;
    cap.visible = true;
    cap.width = p.width;
    cap.color = p.color;
    cap.gradient = p.gradient;
    cap.colorBottom = p.colorBottom;
    cap.outlineColor = p.outlineColor;
    cap.outlineWidth = p.outlineWidth;
    cap.points.resize(2);
    for (size_t i = 0; i < segs; ++i) {
        cap.points[0] = p.points[i];
        cap.points[1] = p.points[(i + 1) % n];
        PaintPrimitive(pt, cap);
    }
}
}  // namespace

const char* ShapeKindName(ShapeKind k) {
    for (auto& kn : kKindNames)
        if (kn.kind == k) return kn.name;
    return "?";
}

// Writes out only on a match. Matching is case-sensitive, and the aliases work one way: "polyline"
// is accepted here, but ShapeKindName gives "line" for that kind.
bool ShapeKindFromName(const std::string& name, ShapeKind& out) {
    for (auto& kn : kKindNames)
        if (name == kn.name) {
            out = kn.kind;
            return true;
        }
    if (name == "roundedrect" || name == "rounded_rect") return out = ShapeKind::RoundedRect, true;
    if (name == "polyline") return out = ShapeKind::Polyline, true;
    return false;
}

void PaintPrimitive(Painter& pt, const ShapePrimitive& p) {
    if (!p.visible) return;
    switch (p.kind) {
        case ShapeKind::Ring:
            if (p.radius > 0 && p.width > 0) PaintBand(pt, p, 90.f, 360.f, true);
            return;
        case ShapeKind::Arc:
            if (p.radius > 0 && p.width > 0 && p.sweepAngle != 0) {
                // A sweep of 450 is cut to 360 and drawn as closed, so the band does not overlap
                // itself.
                PaintBand(pt, p, p.startAngle, std::clamp(p.sweepAngle, -360.f, 360.f), std::fabs(p.sweepAngle) >= 360.f);
                return;
            }
            break;
        case ShapeKind::Polyline:
            if (!p.points.empty() && p.width > 0) PaintCapsules(pt, p);
            return;
        default:
            break;
    }
    std::vector<Vec2>& pts = g_pts;
    if (!Contour(pt, p, pts) || pts.size() < 3) return;
    const Color* cols = nullptr;
    if (p.gradient) {
        float top, bottom;
        YRange(pts, top, bottom);
        GradientColours(p, pts, top, bottom, g_cols);
        cols = g_cols.data();
    }
    int n = static_cast<int>(pts.size());
    switch (p.kind) {
        case ShapeKind::Polygon:
            pt.FillPolygon(pts.data(), n, p.color, cols);
            break;
        case ShapeKind::Star:
        case ShapeKind::Arc: {
            // Star-shaped about the centre: a fan from the centre point is exact.
            static std::vector<Vec2> fan;
            static std::vector<Color> fanCols;
            fan.clear();
            bool isArc = p.kind == ShapeKind::Arc;
            // Point 0 of the fan must be the centre; an arc's contour already starts with it.
            if (!isArc) fan.push_back(p.centre);
            fan.insert(fan.end(), pts.begin(), pts.end());
            if (cols) {
                float top, bottom;
                YRange(pts, top, bottom);
                GradientColours(p, fan, top, bottom, fanCols);
            }
            int m = static_cast<int>(fan.size());
            g_idx.clear();
            int rim = m - 1;
            // A five-tip star has 10 rim points and 10 triangles, the last one, 0, 10, 1, closing
            // the turn. An arc with 4 segments has 5 rim points but only 4 triangles, since
            // wrapping would fill the gap between its ends.
            for (int i = 0; i < rim - (isArc ? 1 : 0); ++i) g_idx.insert(g_idx.end(), {0, 1 + i, 1 + (i + 1) % rim});
            pt.FillTriangles(fan.data(), m, g_idx.data(), static_cast<int>(g_idx.size()), p.color,
                             cols ? fanCols.data() : nullptr);
            pt.Fringe(pts.data(), n, p.color, cols);
            break;
        }
        default:
            // The kinds left here, rectangles, circles, ellipses and capsules, have convex
            // contours; a kind that can be concave needs its own case above.
            pt.FillConvex(pts.data(), n, p.color, cols);
            break;
    }
    if (p.outlineColor.a > 0 && p.outlineWidth > 0) pt.Stroke(pts.data(), n, p.outlineWidth, p.outlineColor, true);
}

}  // namespace qv
