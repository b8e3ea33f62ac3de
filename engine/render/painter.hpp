#pragma once
// Turns shapes given in a node's local units into draw-list triangles through one matrix
// (local units -> target pixels), so rotation, parenting and mirroring apply to every vertex.
// Convex shapes are cut into horizontal-ish strips rather than fans: software rasterisers test
// every pixel of each triangle's bounding box, and thin fan slivers waste most of it.
#include "engine/core/draw_list.hpp"
#include "engine/core/math.hpp"

namespace qv {

class Painter {
public:
    Painter(DrawList& out, const Mat2D& localToPixels, Color tint = Color::White());

    const Mat2D& matrix() const { return m_; }
    // Pixels per local unit (geometric mean of the two axes).
    float scale() const { return scale_; }
    // Segments for a circle of this local radius over `sweepDeg` degrees.
    int SegmentsFor(float localRadius, float sweepDeg = 360.f) const;

    // Convex polygon (either winding); `cols` gives one colour per point when not null.
    void FillConvex(const Vec2* pts, int n, Color col, const Color* cols = nullptr);
    // Any simple polygon (ear clipping); convex input takes the strip path.
    void FillPolygon(const Vec2* pts, int n, Color col, const Color* cols = nullptr);
    // Indexed triangles; `cols` per point or null for `col`.
    void FillTriangles(const Vec2* pts, int n, const int* idx, int ni, Color col, const Color* cols = nullptr);
    // Stroke of constant width (local units) centred on the path, mitred joins.
    void Stroke(const Vec2* pts, int n, float width, Color col, bool closed);
    // Soft edge around a closed contour in local units (shapes filled through FillTriangles).
    void Fringe(const Vec2* pts, int n, Color col, const Color* cols = nullptr);

    Color Tinted(Color c) const;

private:
    DrawList& out_;
    Mat2D m_;
    Color tint_;
    bool tinted_;
    float scale_;
};

// Pixel-space helpers shared by lines, trails and particles.
namespace PixelPaint {
// Soft edges: a one-pixel fringe fading to clear outside each slanted or curved edge (straight
// horizontal and vertical edges stay crisp, so tiled rectangles meet without seams). Shapes are
// filled whole underneath, so neighbours never let the background show between them.
inline bool antialias = true;
inline float fringeWidth = 1.f;
// The fringe alone, outside a closed contour (either winding). `skipEdge`: the edge from point
// skipEdge to the next gets none (a cap's flat side).
void Fringe(DrawList& out, const Vec2* pts, int n, Color col, const Color* cols = nullptr, int skipEdge = -1);
// Strip through the points with per-point widths and colours; mitred joins, no overlap, so a
// translucent line has even alpha.
void Strip(DrawList& out, const Vec2* pts, const float* widths, const Color* cols, int n, bool closed);
// Convex polygon already in pixels, strip-triangulated from its topmost point, with its fringe.
void Convex(DrawList& out, const Vec2* pts, int n, Color col, const Color* cols = nullptr, int skipEdge = -1);
void Circle(DrawList& out, Vec2 c, float r, Color col);
// Half disc on the side of `dir` (a round cap), r in pixels.
void HalfDisc(DrawList& out, Vec2 c, Vec2 dir, float r, Color col);
int SegmentsFor(float radiusPx, float sweepDeg = 360.f);
bool IsConvex(const Vec2* pts, int n);
}  // namespace PixelPaint

}  // namespace qv
