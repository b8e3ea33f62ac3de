/*
 * Stores a box as centre and size and derives its corners on demand.
 */
#pragma once
// An axis-aligned box in world units, as colliders report their extent.
#include <algorithm>

#include "engine/core/math.hpp"

namespace qv {

struct Bounds2D {
    Vec2 center;
    Vec2 size;

    Vec2 extents() const { return size * 0.5f; }
    Vec2 min() const { return center - extents(); }
    Vec2 max() const { return center + extents(); }
    // Points on the edge count as inside.
    bool Contains(Vec2 p) const {
        Vec2 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
    // Boxes that only touch also intersect: x ranges 0 to 1 and 1 to 2 meet at 1.
    bool Intersects(const Bounds2D& o) const {
        Vec2 a = min(), b = max(), c = o.min(), d = o.max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y;
    }
    static Bounds2D FromMinMax(Vec2 lo, Vec2 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
};

}  // namespace qv
