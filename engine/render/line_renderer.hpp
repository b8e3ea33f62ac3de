#pragma once
// A polyline of positions (world or node-local), with widths and colours running from start to
// end and round caps and joins. Positions may change every frame (a bow string).
#include <vector>

#include "engine/render/renderable.hpp"

namespace qv {

class LineRenderer : public Renderable {
public:
    // true: positions are world points; false: points in the node's local space.
    bool useWorldSpace = true;
    bool loop = false;
    // Widths in world units.
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool roundCaps = true;
    bool roundJoins = true;

    void SetPositionCount(int n);
    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPosition(int index, Vec3 p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& pts);
    void SetPositions(const Vec3* pts, int n);
    const std::vector<Vec3>& positions() const { return positions_; }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(Color c) { startColor = endColor = c; }

    void Draw(DrawList& out, const RenderContext& ctx) override;

private:
    std::vector<Vec3> positions_;
};

// Draws a pixel-space polyline with per-point widths and colours, optional round caps/joins.
// Shared by lines and trails.
void DrawStroke(DrawList& out, const Vec2* px, const float* widthsPx, const Color* cols, int n, bool closed,
                bool roundCaps, bool roundJoins);

}  // namespace qv
