/*
 * Turns shapes into shared vertex and index buffers plus an ordered list of commands. A shape
 * notes the vertex count as its base, appends its vertices and its indices shifted by that base,
 * then calls Extend. Neighbouring shapes merge into one geometry command, while a text, picture or
 * clip command in between starts a new one, which keeps the painter's order.
 */
#include "engine/core/draw_list.hpp"

#include "engine/core/polygon.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

void DrawList::Clear() {
    commands_.clear();
    verts_.clear();
    idx_.clear();
    texts_.clear();
    pictures_.clear();
}

// Call it after the indices are appended: a new command finds its start by counting nIdx back from
// the end. Growing the last command works because only geometry adds indices, so its range stays
// contiguous.
void DrawList::Extend(int nIdx) {
    if (!commands_.empty() && commands_.back().kind == Command::Kind::Geometry) {
        commands_.back().count += nIdx;
    } else {
        Command c;
    c.kind = Command::Kind::Geometry;
        c.first = static_cast<int>(idx_.size()) - nIdx;
        c.count = nIdx;
        commands_.push_back(c);
    }
}

// Grows with the square root of the radius, so large circles stay cheap: radius 25 gives 5 * 4 =
// 20 segments, while 4 or less gives the minimum 8 and 256 or more the maximum 64.
int DrawList::SegmentsFor(float r) { return std::clamp(static_cast<int>(std::sqrt(std::max(r, 1.f)) * 4.f), 8, 64); }

void DrawList::Triangles(const DrawVertex* verts, int nv, const int* idx, int ni) {
    // Taken before the insert, since the caller's indices count from 0: with 10 vertices already
    // held, index 2 becomes 12.
    int base = static_cast<int>(verts_.size());
    verts_.insert(verts_.end(), verts, verts + nv);
    for (int i = 0; i < ni; ++i) idx_.push_back(base + idx[i]);
    Extend(ni);
}

void DrawList::FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col) {
    DrawVertex v[3] = {{a, col}, {b, col}, {c, col}};
    int i[3] = {0, 1, 2};
    Triangles(v, 3, i, 3);
}

void DrawList::FillRect(const DrawRect& r, Color col) { FillRectGradient(r, col, col); }

void DrawList::FillRectGradient(const DrawRect& r, Color top, Color bottom) {
    DrawVertex v[4] = {{{r.x, r.y}, top}, {{r.x + r.w, r.y}, top}, {{r.x + r.w, r.y + r.h}, bottom}, {{r.x, r.y + r.h}, bottom}};
    int i[6] = {0, 1, 2, 0, 2, 3};
    Triangles(v, 4, i, 6);
}

void DrawList::FillRoundedRect(const DrawRect& r, float radius, Color col) {
    // Two corners must fit along each side: a 40 x 20 rectangle asked for radius 15 gets 10.
    radius = std::min({radius, r.w * 0.5f, r.h * 0.5f});
    if (radius <= 0.5f) return FillRect(r, col);
    // A corner is a quarter of a circle, so it takes a quarter of the segments: radius 25 gives 5,
    // hence 6 points per corner and 24 in the outline.
    int seg = std::max(3, SegmentsFor(radius) / 4);
    std::vector<Vec2> pts;
    const Vec2 centers[4] = {{r.x + r.w - radius, r.y + radius}, {r.x + radius, r.y + radius},
                             {r.x + radius, r.y + r.h - radius}, {r.x + r.w - radius, r.y + r.h - radius}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -90.f * k;  // screen y is down: walk the corners top-right, top-left, bottom-left, bottom-right
        for (int s = 0; s <= seg; ++s) {
            float a = (a0 - 90.f * s / seg) * kDeg2Rad;
            pts.push_back({centers[k].x + std::cos(a) * radius, centers[k].y + std::sin(a) * radius});
        }
    }
    FillPolygon(pts.data(), static_cast<int>(pts.size()), col);
}

void DrawList::FillPolygon(const Vec2* pts, int n, Color col) {
    if (n < 3) return;
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) verts_.push_back({pts[i], col});
    // Reused across calls: drawing is single-threaded.
    static std::vector<int> tri;
    tri.clear();
    // The triangles come back as indices into pts, counted from 0, so they are shifted by base
    // below.
    TriangulatePolygon(pts, n, tri);
    for (int k : tri) idx_.push_back(base + k);
    Extend(static_cast<int>(tri.size()));
}

void DrawList::FillCircle(Vec2 c, float r, Color col, int segments) { FillArc(c, r, 0, 360, col, segments); }

void DrawList::FillRing(Vec2 c, float rInner, float rOuter, Color col, int segments) {
    int seg = segments > 0 ? segments : SegmentsFor(rOuter);
    int base = static_cast<int>(verts_.size());
    // Runs to seg inclusive: the last inner and outer pair repeats the first position, so the
    // quads below need no wrap-around index.
    for (int s = 0; s <= seg; ++s) {
        float a = 2 * kPi * s / seg;
        Vec2 d{std::cos(a), std::sin(a)};
        verts_.push_back({c + d * rInner, col});
        verts_.push_back({c + d * rOuter, col});
    }
    for (int s = 0; s < seg; ++s) {
        int i = base + 2 * s;
        idx_.insert(idx_.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
    }
    Extend(seg * 6);
}

void DrawList::FillArc(Vec2 c, float r, float startDeg, float sweepDeg, Color col, int segments) {
    if (r <= 0 || sweepDeg == 0) return;
    // The segments are scaled to the share of the circle swept: a 90 degree arc of radius 25 gets
    // 20 * 90 / 360 = 5.
    int seg = segments > 0 ? segments : std::max(3, static_cast<int>(SegmentsFor(r) * std::fabs(sweepDeg) / 360.f));
    int base = static_cast<int>(verts_.size());
    verts_.push_back({c, col});
    for (int s = 0; s <= seg; ++s) {
        // Counter-clockwise as seen on screen: y grows downwards, so the angle's sine is negated.
        float a = (startDeg + sweepDeg * s / seg) * kDeg2Rad;
        verts_.push_back({{c.x + std::cos(a) * r, c.y - std::sin(a) * r}, col});
    }
    for (int s = 0; s < seg; ++s) idx_.insert(idx_.end(), {base, base + 1 + s, base + 2 + s});
    Extend(seg * 3);
}

void DrawList::Line(Vec2 a, Vec2 b, float width, Color col, bool round) {
    Vec2 d = b - a;
    float len = d.Length();
    float hw = width * 0.5f;
    // Too short to have a direction, and dividing by its length would blow up; with round set it
    // is drawn as a dot.
    if (len < 1e-4f) {
        if (round) FillCircle(a, hw, col);
        return;
    }
    Vec2 n = Vec2{-d.y, d.x} / len * hw;
    DrawVertex v[4] = {{a + n, col}, {b + n, col}, {b - n, col}, {a - n, col}};
    int i[6] = {0, 1, 2, 0, 2, 3};
    Triangles(v, 4, i, 6);
    // Caps start at a width of 3 pixels; thinner lines keep square ends.
    if (round && hw >= 1.5f) {
        FillCircle(a, hw, col, std::max(8, SegmentsFor(hw)));
        FillCircle(b, hw, col, std::max(8, SegmentsFor(hw)));
    }
}

void DrawList::Polyline(const Vec2* pts, int n, float width, Color col, bool closed, bool round) {
    if (n < 2) return;
    // Segments are drawn without caps, so that a joint gets one circle from the loop below instead
    // of one from each neighbouring segment.
    for (int i = 0; i + 1 < n; ++i) Line(pts[i], pts[i + 1], width, col, false);
    if (closed) Line(pts[n - 1], pts[0], width, col, false);
    if (round && width >= 3.f) {
        int last = closed ? n : n;
        for (int i = 0; i < last; ++i) FillCircle(pts[i], width * 0.5f, col, std::max(8, SegmentsFor(width * 0.5f)));
    }
}

void DrawList::PolylineColored(const Vec2* pts, const Color* cols, const float* widths, int n) {
    if (n < 2) return;
    int base = static_cast<int>(verts_.size());
    for (int i = 0; i < n; ++i) {
        // An inner point takes its direction from the previous point to the next, an end point
        // from its single neighbour. Both quads at a point share its two vertices, so the strip
        // bends without gaps.
        Vec2 d = (i + 1 < n ? pts[i + 1] : pts[i]) - (i > 0 ? pts[i - 1] : pts[i]);
        Vec2 nrm = Vec2{-d.y, d.x}.Normalized() * (widths[i] * 0.5f);
        verts_.push_back({pts[i] + nrm, cols[i]});
        verts_.push_back({pts[i] - nrm, cols[i]});
    }
    for (int i = 0; i + 1 < n; ++i) {
        int k = base + 2 * i;
        idx_.insert(idx_.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
    }
    Extend((n - 1) * 6);
}

void DrawList::Text(DrawText t) {
    Command c;
    c.kind = Command::Kind::Text;
    c.text = static_cast<int>(texts_.size());
    texts_.push_back(std::move(t));
    commands_.push_back(c);
}

void DrawList::Picture(DrawPicture p) {
    // Dropped before a command is added, so a picture with nothing to show does not split the
    // geometry around it.
    if (!p.picture || p.picture->empty() || p.dst.w <= 0 || p.dst.h <= 0) return;
    Command c;
    c.kind = Command::Kind::Picture;
    c.text = static_cast<int>(pictures_.size());
    pictures_.push_back(std::move(p));
    commands_.push_back(c);
}

// Being a command, the clip also ends the current geometry run, so later triangles cannot join
// those drawn before it.
void DrawList::PushClip(const DrawRect& r) {
    Command c;
    c.kind = Command::Kind::PushClip;
    c.clip = r;
    commands_.push_back(c);
}

void DrawList::PopClip() { Command c;
    c.kind = Command::Kind::PopClip;
    commands_.push_back(c); }

}  // namespace qv
