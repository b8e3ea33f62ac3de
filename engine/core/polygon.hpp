#pragma once
// Plane polygons: their signed area and their cut into triangles.
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

// Twice the signed area; positive for a counter-clockwise polygon.
float PolygonArea2(const Vec2* pts, int n);
// Cuts a simple polygon into triangles by ear clipping and appends them to idx (three indices
// into pts a triangle, counter-clockwise whatever the input's winding). Convex polygons come out
// as a fan; degenerate input fans what is left rather than loop.
void TriangulatePolygon(const Vec2* pts, int n, std::vector<int>& idx);

}  // namespace qv
