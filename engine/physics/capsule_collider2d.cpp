/*
 * Describes a capsule in two ways. LocalPieces gives the exact outline as two end circles and a
 * rectangle between them, or as a single circle when the size leaves no straight part.
 * SimulationHull gives one octagon around it plus the exact area, so that a caller can correct the
 * mass. Both work from the absolute size and swap the across and along axes for a horizontal
 * capsule.
 */
#include "engine/physics/capsule_collider2d.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

bool CapsuleCollider2D::LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const {
    float w = std::fabs(size_.x), h = std::fabs(size_.y);
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h) || !phys::Finite(offset())) {
        error = "capsule size must be positive";
        return false;
    }
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    float r = across * 0.5f;
    // The default size of 0.5 by 1 gives r = 0.25 and half = 0.25. A vertical capsule of 2 by 1
    // would give -0.5, which is clamped to 0: a circle of radius 1.
    float half = std::max(0.f, along * 0.5f - r);  // from the centre to each end circle
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
    phys::ConvexPiece c;
    c.circle = true;
    c.radius = r;
    if (half <= 0) {
        c.center = offset();
        out.push_back(c);
        return true;
    }
    c.center = offset() + axis * half;
    out.push_back(c);
    c.center = offset() - axis * half;
    out.push_back(c);
    phys::ConvexPiece box;
    box.count = 4;
    Vec2 a = axis * half, s = side * r;
    // The two orders keep the corners counter-clockwise in either direction.
    if (vertical) {
        box.v[0] = offset() - s - a;
        box.v[1] = offset() + s - a;
        box.v[2] = offset() + s + a;
        box.v[3] = offset() - s + a;
    } else {
        box.v[0] = offset() - a - s;
        box.v[1] = offset() + a - s;
        box.v[2] = offset() + a + s;
        box.v[3] = offset() - a + s;
    }
    out.push_back(box);
    return true;
}

bool CapsuleCollider2D::SimulationHull(phys::ConvexPiece& hull, float& exactArea) const {
    float w = std::fabs(size_.x), h = std::fabs(size_.y);
    bool vertical = direction_ == CapsuleDirection2D::Vertical;
    float across = vertical ? w : h, along = vertical ? h : w;
    float r = across * 0.5f;
    float half = along * 0.5f - r;
    if (!(r > 0) || !(half > 0) || !std::isfinite(half) || !phys::Finite(offset())) return false;  // a circle: one piece
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
    // Corners half way between the tangent points at 0, 45, 90, 135 and 180 degrees round each end.
    const float t = r * std::tan(kPi / 8);
    const Vec2 top = offset() + axis * half, bottom = offset() - axis * half;
    const Vec2 corners[8] = {top + side * r + axis * t,    top + side * t + axis * r,    top - side * t + axis * r,
                             top - side * r + axis * t,    bottom - side * r - axis * t, bottom - side * t - axis * r,
                             bottom + side * t - axis * r, bottom + side * r - axis * t};
    hull = {};
    hull.count = 8;
    // Listed counter-clockwise for a vertical capsule; a horizontal one swaps axis and side.
    for (int i = 0; i < 8; ++i) hull.v[i] = corners[vertical ? i : 7 - i];
    // Two half circles plus a rectangle of 2r by 2 half; the default size gives about 0.196 + 0.25
    // = 0.446.
    exactArea = kPi * r * r + 4.f * r * half;
    return true;
}

// The direction is included so that changing it alone counts as a new shape.
void CapsuleCollider2D::ShapeParams(std::vector<float>& out) const {
    out.insert(out.end(), {size_.x, size_.y, offset().x, offset().y, direction_ == CapsuleDirection2D::Vertical ? 0.f : 1.f});
}

}  // namespace qv
