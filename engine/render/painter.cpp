/*
 * Converts polygons, circles, caps and strokes into indexed triangles with optional soft edges.
 * Painter works in local units: it maps points through its matrix, applies the tint, and passes
 * pixel-space arrays to the PixelPaint functions, which build vertices and indices and submit them
 * to the DrawList. Convex shapes go through a zigzag strip, other polygons through
 * TriangulatePolygon, and the fringe is submitted after the fill. The file-level scratch buffers
 * are shared, so a function that passes one of them on must not have it refilled by the function
 * it calls: FillConvex hands over g_px and g_cols, while Convex refills only g_verts and g_idx.
 */
#include "engine/render/painter.hpp"

#include "engine/core/polygon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv {
namespace {
// Scratch buffers reused across calls; drawing is single-threaded and these calls do not nest.
std::vector<Vec2> g_px;
std::vector<Color> g_cols;
std::vector<DrawVertex> g_verts;
std::vector<int> g_idx;
std::vector<float> g_widths;

// Order that cuts a convex polygon into a zigzag strip starting at vertex `top`.
void ZigzagIndices(int n, int top, int base, std::vector<int>& idx) {
    int lo = 2, hi = n - 1;
    int a = top, b = (top + 1) % n, c;
    bool fromHi = true;
    for (int k = 0; k < n - 2; ++k) {
        if (fromHi) c = (top + hi--) % n;
        else c = (top + lo++) % n;
        idx.push_back(base + a);
        idx.push_back(base + b);
        idx.push_back(base + c);
        a = b;
        b = c;
        fromHi = !fromHi;
    }
}
}  // namespace

namespace PixelPaint {

int SegmentsFor(float radiusPx, float sweepDeg) {
    // The count grows with the square root of the radius, so large circles stay affordable: 16
    // pixels gives 4 * 5 = 20 segments, or 10 for a half turn. A full circle stays between 8 and
    // 96.
    float full = std::clamp(std::sqrt(std::max(radiusPx, 0.5f)) * 5.f, 8.f, 96.f);
    return std::max(2, static_cast<int>(std::ceil(full * std::fabs(sweepDeg) / 360.f)));
}

// Checks that all corners turn the same way, whichever way that is. Straight or repeated points
// have a cross product near zero and are skipped, so they do not count against convexity.
bool IsConvex(const Vec2* pts, int n) {
    if (n < 4) return true;
    int sign = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n], c = pts[(i + 2) % n];
        float cr = Vec2::Cross(b - a, c - b);
        if (std::fabs(cr) < 1e-9f) continue;
        int s = cr > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

void Fringe(DrawList& out, const Vec2* pts, int n, Color col, const Color* cols, int skipEdge) {
    if (!antialias || n < 3) return;
    static std::vector<DrawVertex> fv;
    static std::vector<int> fi;
    static std::vector<Vec2> normals;
    fv.clear();
    fi.clear();
    normals.resize(static_cast<size_t>(n));
    // Outward edge normals; the winding decides which side is out.
    float sign = PolygonArea2(pts, n) > 0 ? 1.f : -1.f;
    for (int i = 0; i < n; ++i) {
        Vec2 e = pts[(i + 1) % n] - pts[i];
        float len = e.Length();
        // A zero-length edge gets a zero normal, leaving the corner to its neighbour's normal
        // instead of dividing by zero.
        normals[static_cast<size_t>(i)] = len > 1e-6f ? Vec2{e.y, -e.x} * (sign / len) : Vec2{};
    }
    const float w = fringeWidth;
    for (int i = 0; i < n; ++i) {
        Vec2 a = normals[static_cast<size_t>((i + n - 1) % n)], b = normals[static_cast<size_t>(i)];
        // The average of two unit normals has length cos(half the turn), so dividing by its
        // squared length gives 1/cos. For a right angle, (1,0) and (0,1) average to (0.5,0.5), m2
        // is 0.5, and the result (1,1) lies one unit out from both edges. The cap of 4 takes
        // effect once the turn passes 120 degrees.
        Vec2 m = (a + b) * 0.5f;
        float m2 = m.SqrLength();
        // Mitre length 1/cos(half the turn), capped so sharp tips do not spike.
        m = m2 > 1e-6f ? m * std::min(1.f / m2, 4.f) : b;
        Color c = cols ? cols[i] : col;
        // Points go in pairs, the solid one at 2 * i and the clear one at 2 * i + 1; the index
        // loop below relies on this.
        fv.push_back({pts[i], c});
        fv.push_back({pts[i] + m * w, c.WithAlpha(0.f)});
    }
    for (int i = 0; i < n; ++i) {
        if (i == skipEdge) continue;
        Vec2 e = pts[(i + 1) % n] - pts[i];
        float ax = std::fabs(e.x), ay = std::fabs(e.y);
        if (ax < 1e-3f * ay || ay < 1e-3f * ax) continue;  // straight across or down: crisp already
        int a0 = 2 * i, b0 = 2 * ((i + 1) % n);
        fi.insert(fi.end(), {a0, b0, b0 + 1, a0, b0 + 1, a0 + 1});
    }
    if (!fi.empty()) out.Triangles(fv.data(), static_cast<int>(fv.size()), fi.data(), static_cast<int>(fi.size()));
}

// The points must already be convex, since nothing here checks it. When cols is given, col is
// ignored for both fill and fringe.
void Convex(DrawList& out, const Vec2* pts, int n, Color col, const Color* cols, int skipEdge) {
    if (n < 3) return;
    g_verts.clear();
    g_idx.clear();
    int top = 0;
    for (int i = 0; i < n; ++i) {
        g_verts.push_back({pts[i], cols ? cols[i] : col});
        // Pixel y grows downwards, so the smallest y is the top; on a tie the earlier point stays.
        if (pts[i].y < pts[top].y) top = i;
    }
    ZigzagIndices(n, top, 0, g_idx);
    out.Triangles(g_verts.data(), n, g_idx.data(), static_cast<int>(g_idx.size()));
    Fringe(out, pts, n, col, cols, skipEdge);
}

void Circle(DrawList& out, Vec2 c, float r, Color col) {
    if (r <= 0) return;
    int seg = SegmentsFor(r);
    static std::vector<Vec2> pts;
    pts.clear();
    for (int s = 0; s < seg; ++s) {
        // Start at the top so the strip runs downwards.
        float a = kPi * 0.5f + 2 * kPi * s / seg;
        pts.push_back({c.x + std::cos(a) * r, c.y - std::sin(a) * r});
    }
    Convex(out, pts.data(), seg, col);
}

void HalfDisc(DrawList& out, Vec2 c, Vec2 dir, float r, Color col) {
    if (r <= 0.5f) return;
    Vec2 d = dir.Normalized();
    // A zero direction has no side to put the cap on, so nothing is drawn.
    if (d.SqrLength() == 0) return;
    Vec2 nrm{-d.y, d.x};
    int seg = std::max(3, SegmentsFor(r, 180.f));
    static std::vector<Vec2> pts;
    pts.clear();
    for (int s = 0; s <= seg; ++s) {
        float a = kPi * s / seg;  // from +n through +d to -n
        pts.push_back(c + nrm * (std::cos(a) * r) + d * (std::sin(a) * r));
    }
    // The flat side lies inside the line it caps: no fringe there.
    Convex(out, pts.data(), static_cast<int>(pts.size()), col, nullptr, static_cast<int>(pts.size()) - 1);
}

// Places two vertices at each point, shared by the segments on both sides of it, so neighbouring
// quads meet along a common edge. widths and cols need n entries each.
void Strip(DrawList& out, const Vec2* pts, const float* widths, const Color* cols, int n, bool closed) {
    if (n < 2) return;
    g_verts.clear();
    g_idx.clear();
    auto dirAt = [&](int i, int j) { return (pts[j] - pts[i]).Normalized(); };
    for (int i = 0; i < n; ++i) {
        Vec2 dIn, dOut;
        bool hasIn = closed || i > 0, hasOut = closed || i + 1 < n;
        if (hasIn) dIn = dirAt((i + n - 1) % n, i);
        if (hasOut) dOut = dirAt(i, (i + 1) % n);
        // An open end has one neighbour, so it borrows that segment's direction and its edge comes
        // out square to the line.
        if (!hasIn) dIn = dOut;
        if (!hasOut) dOut = dIn;
        Vec2 tangent = (dIn + dOut).Normalized();
        // The two directions cancel when the path doubles back; the outgoing one is used then, or
        // the x axis if that is zero too.
        if (tangent.SqrLength() == 0) tangent = dOut.SqrLength() > 0 ? dOut : Vec2{1, 0};
        Vec2 nrm{-tangent.y, tangent.x};
        Vec2 segN{-dOut.y, dOut.x};
        if (segN.SqrLength() == 0) segN = nrm;
        float cosHalf = Vec2::Dot(nrm, segN);
        // Mitre, limited so sharp turns do not spike; round joins cover the rest.
        float miter = cosHalf > 0.5f ? 1.f / cosHalf : 2.f;
        float hw = widths[i] * 0.5f * miter;
        // Even vertices lie on the +nrm side and odd ones on the other; the index code depends on
        // this order.
        g_verts.push_back({pts[i] + nrm * hw, cols[i]});
        g_verts.push_back({pts[i] - nrm * hw, cols[i]});
    }
    int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
        int a = 2 * i, b = 2 * ((i + 1) % n);
        g_idx.insert(g_idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    if (antialias) {
        // Soft sides: two more points per point, one pixel further out and clear.
        int base = static_cast<int>(g_verts.size());
        for (int i = 0; i < n; ++i) {
            // Copies: the pushes below may move the vector.
            const DrawVertex l = g_verts[static_cast<size_t>(2 * i)];
            const DrawVertex r = g_verts[static_cast<size_t>(2 * i + 1)];
            Vec2 side = l.pos - r.pos;
            float len = side.Length();
            Vec2 u = len > 1e-6f ? side / len * fringeWidth : Vec2{};
            Color clear = l.color.WithAlpha(0.f);
            g_verts.push_back({l.pos + u, clear});
            g_verts.push_back({r.pos - u, clear});
        }
        for (int i = 0; i < segs; ++i) {
            // a and b are body vertices, oa and ob their clear partners, which start at base = 2n
            // in the same left, right order.
            int a = 2 * i, b = 2 * ((i + 1) % n), oa = base + 2 * i, ob = base + 2 * ((i + 1) % n);
            g_idx.insert(g_idx.end(), {oa, ob, b, oa, b, a});                  // left
            g_idx.insert(g_idx.end(), {a + 1, b + 1, ob + 1, a + 1, ob + 1, oa + 1});  // right
        }
    }
    out.Triangles(g_verts.data(), static_cast<int>(g_verts.size()), g_idx.data(), static_cast<int>(g_idx.size()));
}

}  // namespace PixelPaint

Painter::Painter(DrawList& out, const Mat2D& localToPixels, Color tint)
    : out_(out), m_(localToPixels), tint_(tint), tinted_(!(tint == Color::White())) {
    // fabs keeps the scale real when the matrix mirrors. Scales of 4 and 9 along the axes give
    // sqrt(36) = 6.
    scale_ = std::sqrt(std::fabs(m_.Det()));
}

int Painter::SegmentsFor(float localRadius, float sweepDeg) const {
    return PixelPaint::SegmentsFor(localRadius * scale_, sweepDeg);
}

Color Painter::Tinted(Color c) const { return tinted_ ? c * tint_ : c; }

void Painter::FillConvex(const Vec2* pts, int n, Color col, const Color* cols) {
    if (n < 3) return;
    g_px.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) g_px[static_cast<size_t>(i)] = m_.Apply(pts[i]);
    if (cols || tinted_) {
        g_cols.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) g_cols[static_cast<size_t>(i)] = Tinted(cols ? cols[i] : col);
        // Tint is already in g_cols, and Convex ignores the untinted col when it gets an array.
        PixelPaint::Convex(out_, g_px.data(), n, col, g_cols.data());
    } else {
        PixelPaint::Convex(out_, g_px.data(), n, col);
    }
}

void Painter::FillPolygon(const Vec2* pts, int n, Color col, const Color* cols) {
    if (n < 3) return;
    // Testing in local units is enough, because the matrix keeps a convex shape convex.
    if (PixelPaint::IsConvex(pts, n)) return FillConvex(pts, n, col, cols);
    static std::vector<int> tri;
    tri.clear();
    TriangulatePolygon(pts, n, tri);
    FillTriangles(pts, n, tri.data(), static_cast<int>(tri.size()), col, cols);
    // FillTriangles adds no soft edge of its own, since it cannot tell outline edges from inner
    // ones.
    Fringe(pts, n, col, cols);
}

void Painter::Fringe(const Vec2* pts, int n, Color col, const Color* cols) {
    if (!PixelPaint::antialias || n < 3) return;
    static std::vector<Vec2> px;
    static std::vector<Color> cs;
    px.resize(static_cast<size_t>(n));
    cs.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        px[static_cast<size_t>(i)] = m_.Apply(pts[i]);
        cs[static_cast<size_t>(i)] = Tinted(cols ? cols[i] : col);
    }
    PixelPaint::Fringe(out_, px.data(), n, col, cs.data());
}

// Vertex i is point i, so idx passes through unchanged and must hold values from 0 to n - 1.
void Painter::FillTriangles(const Vec2* pts, int n, const int* idx, int ni, Color col, const Color* cols) {
    if (n <= 0 || ni <= 0) return;
    g_verts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) g_verts[static_cast<size_t>(i)] = {m_.Apply(pts[i]), Tinted(cols ? cols[i] : col)};
    out_.Triangles(g_verts.data(), n, idx, ni);
}

void Painter::Stroke(const Vec2* pts, int n, float width, Color col, bool closed) {
    if (n < 2 || width <= 0) return;
    static std::vector<Vec2> px;
    static std::vector<Color> cs;
    px.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) px[static_cast<size_t>(i)] = m_.Apply(pts[i]);
    // One scale serves the whole stroke, so its thickness does not vary with direction even when
    // the matrix stretches one axis more.
    g_widths.assign(static_cast<size_t>(n), width * scale_);
    cs.assign(static_cast<size_t>(n), Tinted(col));
    PixelPaint::Strip(out_, px.data(), g_widths.data(), cs.data(), n, closed);
}

}  // namespace qv
