#pragma once
// Polygons for interface shapes in local units (y up), the cuts that make partial fills, and
// their emission into a draw list through the element's local-to-pixel matrix.
#include <functional>
#include <vector>

#include "engine/core/draw_list.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv::uigeo {

using Poly = std::vector<Vec2>;

// Counter-clockwise outlines. `segments` is the point count of a full circle (a rounded corner
// uses a quarter of it); the same count gives outlines with matching points for rings.
void RectPoly(const LayoutRect& r, Poly& out);
void RoundedRectPoly(const LayoutRect& r, float radius, int segments, Poly& out);
void EllipsePoly(Vec2 center, float rx, float ry, int segments, Poly& out);
// Circle segments for a radius given in pixels.
int SegmentsForPixels(float radiusPx);

// Keeps the part of a convex polygon where Dot(p - origin, normal) >= 0.
void ClipHalfPlane(Poly& poly, Vec2 origin, Vec2 normal);

enum class FillKind { None, Horizontal, Vertical, Radial360 };
// Cuts a convex shape down to the filled part, as convex pieces. Origins: horizontal 0 left,
// 1 right; vertical 0 bottom, 1 top; radial 0 bottom, 1 right, 2 top, 3 left (the sweep starts
// at that side of the rect's centre, clockwise when `clockwise`).
void FillPieces(const Poly& shape, const LayoutRect& rect, FillKind kind, int origin, bool clockwise, float amount,
                std::vector<Poly>& pieces);

// Emits a convex polygon, colour per point from `colorAt` (local point -> colour).
void EmitConvex(DrawList& out, const Mat2D& toPx, const Poly& poly, const std::function<Color(Vec2)>& colorAt);
// Emits the band between two outlines with the same point count (an inner outline).
void EmitBand(DrawList& out, const Mat2D& toPx, const Poly& outer, const Poly& inner, Color col);

}  // namespace qv::uigeo
