/*
 * Turns a box's size and offset into one four-cornered convex piece, listed counter-clockwise, in
 * the node's local space.
 */
#include "engine/physics/box_collider2d.hpp"

#include <cmath>

namespace qv {

bool BoxCollider2D::LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const {
    Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
    // Written as !(x > 0) so that NaN is refused along with zero; fabs has already made a negative
    // size positive.
    if (!(h.x > 0) || !(h.y > 0) || !phys::Finite(h) || !phys::Finite(offset())) {
        error = "box size must be positive";
        return false;
    }
    phys::ConvexPiece p;
    p.count = 4;
    p.v[0] = offset() + Vec2{-h.x, -h.y};
    p.v[1] = offset() + Vec2{h.x, -h.y};
    p.v[2] = offset() + Vec2{h.x, h.y};
    p.v[3] = offset() + Vec2{-h.x, h.y};
    out.push_back(p);
    return true;
}

void BoxCollider2D::ShapeParams(std::vector<float>& out) const {
    out.insert(out.end(), {size_.x, size_.y, offset().x, offset().y});
}

}  // namespace qv
