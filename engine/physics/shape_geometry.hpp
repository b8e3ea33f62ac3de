#pragma once
// Exact 2D geometry behind the colliders and queries: convex pieces (circles and polygons of at
// most eight corners, what Box2D can hold), splitting of concave outlines, point and circle tests
// and the swept-circle time of impact. Internal to the physics module.
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace qv::phys {

constexpr int kMaxPieceVertices = 8;  // Box2D's b2_maxPolygonVertices

struct ConvexPiece {
    bool circle = false;
    Vec2 center;        // circle
    float radius = 0;   // circle
    int count = 0;      // polygon corners, counter-clockwise
    Vec2 v[kMaxPieceVertices];
};

// The piece under an affine map. Circles keep their roundness with the larger axis scale;
// a mirroring map keeps polygons counter-clockwise.
ConvexPiece TransformPiece(const ConvexPiece& piece, const Mat2D& m);

// Area of a piece (a polygon's corners counter-clockwise).
float PieceArea(const ConvexPiece& piece);

// Whether Box2D can take the piece: a real area and corners far enough apart not to be merged.
bool PieceUsable(const ConvexPiece& piece);

// Splits a simple outline (either winding) into convex pieces of at most eight corners.
// False with a reason when the outline has no area or its edges cross.
bool DecomposePolygon(const std::vector<Vec2>& outline, std::vector<ConvexPiece>& out, std::string& error);

// Distance from the point to the piece's surface; 0 when inside.
float DistanceToPiece(Vec2 p, const ConvexPiece& piece);

struct CastResult {
    float t = 0;  // fraction of the displacement at first touch
    Vec2 normal;  // surface normal at the touch, away from the piece
    Vec2 point;   // touch point on the piece's surface
    bool startsInside = false;
};

// A circle of radius r moving from p by d: first touch with the piece for t in [0, 1].
// A circle already touching at p reports t = 0 with startsInside set.
bool CastCircle(Vec2 p, Vec2 d, float r, const ConvexPiece& piece, CastResult& out);

void PieceBounds(const ConvexPiece& piece, Vec2& lo, Vec2& hi);

}  // namespace qv::phys
