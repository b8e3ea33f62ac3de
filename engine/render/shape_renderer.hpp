#pragma once
// Filled shapes in the node's local space: a list of primitives drawn in order.
#include <string_view>
#include <vector>

#include "engine/render/renderable.hpp"
#include "engine/render/shape_primitive.hpp"

namespace qv {

class ShapeRenderer : public Renderable {
public:
    std::vector<ShapePrimitive> primitives;

    // Appends and returns the index of the new primitive.
    int Add(ShapePrimitive p);
    int AddRect(Vec2 centre, Vec2 size, Color c) { return Add(ShapePrimitive::MakeRect(centre, size, c)); }
    int AddRoundedRect(Vec2 centre, Vec2 size, float r, Color c) { return Add(ShapePrimitive::MakeRoundedRect(centre, size, r, c)); }
    int AddCircle(Vec2 centre, float r, Color c) { return Add(ShapePrimitive::MakeCircle(centre, r, c)); }
    int AddEllipse(Vec2 centre, Vec2 size, Color c) { return Add(ShapePrimitive::MakeEllipse(centre, size, c)); }
    int AddRing(Vec2 centre, float r, float thickness, Color c) { return Add(ShapePrimitive::MakeRing(centre, r, thickness, c)); }
    int AddArc(Vec2 centre, float r, float startDeg, float sweepDeg, float thickness, Color c) {
        return Add(ShapePrimitive::MakeArc(centre, r, startDeg, sweepDeg, thickness, c));
    }
    int AddPolygon(std::vector<Vec2> pts, Color c) { return Add(ShapePrimitive::MakePolygon(std::move(pts), c)); }
    int AddCapsule(Vec2 a, Vec2 b, float width, Color c) { return Add(ShapePrimitive::MakeCapsule(a, b, width, c)); }
    int AddPolyline(std::vector<Vec2> pts, float width, Color c, bool closed = false) {
        return Add(ShapePrimitive::MakePolyline(std::move(pts), width, c, closed));
    }
    int AddStar(Vec2 centre, float r, float inner, int tips, Color c) { return Add(ShapePrimitive::MakeStar(centre, r, inner, tips, c)); }
    void ClearPrimitives() { primitives.clear(); }
    ShapePrimitive& primitive(int i) { return primitives.at(static_cast<size_t>(i)); }
    // First primitive with this name; null when none.
    ShapePrimitive* Find(std::string_view primitiveName);
    // Gives every primitive one flat colour (gradients included); use `tint` to fade instead.
    void SetColor(Color c);

    void Draw(DrawList& out, const RenderContext& ctx) override;
};

}  // namespace qv
