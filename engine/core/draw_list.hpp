#pragma once
// What a frame draws, in target pixels (origin top-left, y down), in painter's order.
// World renderers and the UI canvas fill it; a render backend (window or software) plays it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/picture.hpp"

namespace qv {

struct DrawVertex {
    Vec2 pos;
    Color color;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct DrawText {
    std::string utf8;
    Vec2 pos;              // anchor point, placed by align/valign
    float sizePx = 24.f;   // font size in target pixels
    Color color;
    TextAlign align = TextAlign::Left;
    TextVAlign valign = TextVAlign::Top;
    bool bold = false;
    float maxWidthPx = 0;  // > 0: wrap at this width
    Color outline = Color::Clear();  // alpha > 0: a 1-2 px outline under the text
    float rotationDeg = 0;           // about the anchor, counter-clockwise on screen
};

struct DrawRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

// A picture stretched over an axis-aligned rectangle, its colours multiplied by `tint`.
struct DrawPicture {
    std::shared_ptr<const Picture> picture;
    DrawRect dst;
    Color tint = Color::White();
};

class DrawList {
public:
    struct Command {
        enum class Kind { Geometry, Text, PushClip, PopClip, Picture };
        Kind kind = Kind::Geometry;
        int first = 0, count = 0;  // Geometry: range in indices()
        int text = -1;             // Text: index in texts(); Picture: index in pictures()
        DrawRect clip;             // PushClip
    };

    void Clear();

    // Triangles with their own colours (indices into `verts`).
    void Triangles(const DrawVertex* verts, int nv, const int* idx, int ni);
    void FillTriangle(Vec2 a, Vec2 b, Vec2 c, Color col);
    void FillRect(const DrawRect& r, Color col);
    // Vertical gradient, top colour to bottom colour.
    void FillRectGradient(const DrawRect& r, Color top, Color bottom);
    void FillRoundedRect(const DrawRect& r, float radius, Color col);
    // Convex or simple (non self-intersecting) polygon, any winding.
    void FillPolygon(const Vec2* pts, int n, Color col);
    void FillCircle(Vec2 c, float r, Color col, int segments = 0);
    void FillRing(Vec2 c, float rInner, float rOuter, Color col, int segments = 0);
    // Pie from startDeg sweeping sweepDeg (counter-clockwise on screen when negative y-down aware).
    void FillArc(Vec2 c, float r, float startDeg, float sweepDeg, Color col, int segments = 0);
    // Thick line with round caps when `round`.
    void Line(Vec2 a, Vec2 b, float width, Color col, bool round = true);
    // Thick polyline, mitre-free (round joins when `round`); optional per-point colours.
    void Polyline(const Vec2* pts, int n, float width, Color col, bool closed = false, bool round = true);
    void PolylineColored(const Vec2* pts, const Color* cols, const float* widths, int n);
    void Text(DrawText t);
    void Picture(DrawPicture p);
    void PushClip(const DrawRect& r);
    void PopClip();

    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<DrawVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return idx_; }
    const std::vector<DrawText>& texts() const { return texts_; }
    const std::vector<DrawPicture>& pictures() const { return pictures_; }
    int triangleCount() const { return static_cast<int>(idx_.size() / 3); }

private:
    void Extend(int nIdx);
    static int SegmentsFor(float r);
    std::vector<Command> commands_;
    std::vector<DrawVertex> verts_;
    std::vector<int> idx_;
    std::vector<DrawText> texts_;
    std::vector<DrawPicture> pictures_;
};

}  // namespace qv
