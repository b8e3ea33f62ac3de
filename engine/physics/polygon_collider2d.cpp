/*
 * Splits the outline into convex pieces once and keeps the result, or the reason there is none,
 * until SetPoints clears the cache flag. Both pieceCount and LocalPieces read that cache.
 */
#include "engine/physics/polygon_collider2d.hpp"

namespace qv {

void PolygonCollider2D::Decompose() const {
    if (cacheValid_) return;
    cachedPieces_.clear();
    cachedError_.clear();
    // Whatever a failed split left behind is dropped, so an empty list means unusable.
    if (!phys::DecomposePolygon(points_, cachedPieces_, cachedError_)) cachedPieces_.clear();
    cacheValid_ = true;
}

int PolygonCollider2D::pieceCount() const {
    Decompose();
    return static_cast<int>(cachedPieces_.size());
}

bool PolygonCollider2D::LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const {
    Decompose();
    if (cachedPieces_.empty()) {
        error = cachedError_;
        return false;
    }
    if (!phys::Finite(offset())) {
        error = "offset is not a finite number";
        return false;
    }
    // Copied by value, so the offset is never added to the cached pieces themselves.
    for (phys::ConvexPiece p : cachedPieces_) {
        for (int i = 0; i < p.count; ++i) p.v[i] += offset();
        out.push_back(p);
    }
    return true;
}

void PolygonCollider2D::ShapeParams(std::vector<float>& out) const {
    out.push_back(offset().x);
    out.push_back(offset().y);
    for (Vec2 p : points_) {
        out.push_back(p.x);
        out.push_back(p.y);
    }
}

}  // namespace qv
