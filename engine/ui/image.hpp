#pragma once
// A procedural picture filling the element's rect: a plain, rounded, round or elliptic shape
// (with optional outline and vertical gradient), or a list of primitives drawn in order. Bars and
// timers use the fill: horizontal, vertical or radial, cut by fillAmount.
#include <vector>

#include "engine/ui/graphic.hpp"

namespace qv {

enum class ImageShape { Rect, RoundedRect, Circle, Ellipse, Art };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One primitive of an Image's art. Coordinates are fractions of the element's rect (0,0 its
// bottom-left, 1,1 its top-right), so the art scales with the element.
struct ShapePrimitive {
    enum class Kind { Rect, RoundedRect, Circle, Ellipse, Polygon, Line } kind = Kind::Rect;
    Color color = Color::White();
    Vec2 center{0.5f, 0.5f};    // Rect, RoundedRect, Circle, Ellipse
    Vec2 size{1, 1};            // Rect, RoundedRect, Ellipse (fractions of the rect)
    float radius = 0.5f;        // Circle: fraction of the rect's smaller side; RoundedRect: canvas units
    std::vector<Vec2> points;   // Polygon (any simple polygon), Line (a polyline)
    float width = 2.f;          // Line, canvas units
};

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 8.f;  // RoundedRect, canvas units
    std::vector<ShapePrimitive> art;

    // Vertical gradient: `color` at the top, `gradientColor` at the bottom.
    bool useGradient = false;
    Color gradientColor = Color::White();

    // Drawn inside the shape's border (the whole shape, also when partly filled).
    float outlineWidth = 0.f;  // canvas units; 0 = none
    Color outlineColor = Color::Black();

    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;     // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    float fillAmount = 1.f;  // 0..1

    void Populate(UIDrawContext& ctx) override;
    // The shape's outline in local units for a rect (exposed for tests and custom drawing).
    void ShapeOutline(const LayoutRect& rect, float pixelsPerUnit, std::vector<Vec2>& out) const;
    // The filled part as convex pieces in local units.
    void FilledPieces(const LayoutRect& rect, float pixelsPerUnit, std::vector<std::vector<Vec2>>& out) const;

private:
    void DrawArt(UIDrawContext& ctx) const;
};

}  // namespace qv
