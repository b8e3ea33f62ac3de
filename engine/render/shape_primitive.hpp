#pragma once
// One drawable primitive of a shape renderer or a piece of authored art, in the node's local units
// (y up). Colours multiply with the renderer's tint.
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

class Painter;

enum class ShapeKind {
    Rect,         // centre, size, rotation
    RoundedRect,  // centre, size, radius (corner), rotation
    Circle,       // centre, radius
    Ellipse,      // centre, size (diameters), rotation
    Ring,         // centre, radius (outer), width (thickness)
    Arc,          // centre, radius, startAngle, sweepAngle; width > 0: a band, else a pie slice
    Polygon,      // points (any simple polygon)
    Capsule,      // points[0]..points[1], width: a thick segment with round ends (limbs, strings)
    Polyline,     // points, width: capsules joined end to end (closed: back to the first)
    Star,         // centre, radius (outer), innerRadius, count (tips), rotation
};

struct ShapePrimitive {
    ShapeKind kind = ShapeKind::Rect;
    std::string name;  // optional, to find and recolour a part at run time
    bool visible = true;
    Vec2 centre;
    Vec2 size{1, 1};
    float radius = 0.5f;
    float innerRadius = 0.25f;
    float width = 0.1f;
    float rotation = 0.f;     // degrees, about the centre
    float startAngle = 0.f;   // degrees, counter-clockwise from +x
    float sweepAngle = 360.f;
    int count = 5;
    bool closed = false;
    std::vector<Vec2> points;

    Color color = Color::White();
    // Vertical gradient over the primitive's own height: `color` at the top, `colorBottom` below.
    bool gradient = false;
    Color colorBottom = Color::White();
    // Outline centred on the edge, `outlineWidth` local units wide; drawn when its alpha > 0.
    Color outlineColor = Color::Clear();
    float outlineWidth = 0.f;

    static ShapePrimitive MakeRect(Vec2 centre, Vec2 size, Color c);
    static ShapePrimitive MakeRoundedRect(Vec2 centre, Vec2 size, float cornerRadius, Color c);
    static ShapePrimitive MakeCircle(Vec2 centre, float radius, Color c);
    static ShapePrimitive MakeEllipse(Vec2 centre, Vec2 size, Color c);
    static ShapePrimitive MakeRing(Vec2 centre, float radius, float thickness, Color c);
    static ShapePrimitive MakeArc(Vec2 centre, float radius, float startDeg, float sweepDeg, float thickness, Color c);
    static ShapePrimitive MakePolygon(std::vector<Vec2> pts, Color c);
    static ShapePrimitive MakeCapsule(Vec2 a, Vec2 b, float width, Color c);
    static ShapePrimitive MakePolyline(std::vector<Vec2> pts, float width, Color c, bool closed = false);
    static ShapePrimitive MakeStar(Vec2 centre, float radius, float innerRadius, int tips, Color c);
    ShapePrimitive& Gradient(Color top, Color bottom);
    ShapePrimitive& Outline(Color c, float width);
    ShapePrimitive& Named(std::string n);
};

// Draws one primitive through the painter.
void PaintPrimitive(Painter& painter, const ShapePrimitive& p);

const char* ShapeKindName(ShapeKind k);
// "rect", "roundrect", "circle", ...; false when unknown.
bool ShapeKindFromName(const std::string& name, ShapeKind& out);

}  // namespace qv
