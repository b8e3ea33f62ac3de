#pragma once
// A procedural picture filling the element's rect: a plain, rounded, round or elliptic shape
// (with optional outline and vertical gradient), or art: the render module's shape primitives
// (the same kind of art as the world's, content/art/*.json) fitted to the rect. Bars and timers
// use the fill: horizontal, vertical or radial, cut by fillAmount (basic shapes only).
#include <vector>

#include "engine/render/shape_primitive.hpp"
#include "engine/ui/graphic.hpp"

namespace qv {

enum class ImageShape { Rect, RoundedRect, Circle, Ellipse, Art };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 8.f;  // RoundedRect, canvas units

    // Art: primitives in art units, where `artBounds` is stretched over the rect (or fitted
    // inside it, centred, with `preserveAspect`). Colours multiply with the image's colour.
    std::vector<ShapePrimitive> art;
    LayoutRect artBounds{-0.5f, -0.5f, 1.f, 1.f};
    bool preserveAspect = false;
    // Art units to the rect's local units.
    Mat2D ArtToLocal(const LayoutRect& rect) const;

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
