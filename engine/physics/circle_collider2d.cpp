/*
 * Offers the radius and offset as a single circular piece in local space, and as plain numbers for
 * change detection.
 */
#include "engine/physics/circle_collider2d.hpp"

#include <cmath>

namespace qv {

bool CircleCollider2D::LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const {
    // Refuses zero, negative, NaN and infinite radii.
    if (!(radius_ > 0) || !std::isfinite(radius_) || !phys::Finite(offset())) {
        error = "circle radius must be positive";
        return false;
    }
    phys::ConvexPiece p;
    p.circle = true;
    p.center = offset();
    p.radius = radius_;
    out.push_back(p);
    return true;
}

void CircleCollider2D::ShapeParams(std::vector<float>& out) const {
    out.insert(out.end(), {radius_, offset().x, offset().y});
}

}  // namespace qv
