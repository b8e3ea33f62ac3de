#pragma once
// An outline of points (plus `offset`) in the node's local space, either winding. Concave outlines
// and outlines of more than eight corners are split into convex pieces; an outline whose edges
// cross, or that has no area, makes no shapes and says why in the log.
#include "engine/physics/collider2d.hpp"

namespace qv {

class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> p) {
        Edit(points_, p);
        cacheValid_ = false;
    }

    // Convex pieces the outline was split into (0 when unusable).
    int pieceCount() const;

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;

private:
    std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    void Decompose() const;
    mutable std::vector<phys::ConvexPiece> cachedPieces_;
    mutable std::string cachedError_;
    mutable bool cacheValid_ = false;
};

}  // namespace qv
