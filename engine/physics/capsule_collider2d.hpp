#pragma once
// A capsule filling `size` about `offset`: a rectangle with round ends along `direction`
// (a circle when the size is not longer along that direction than across it).
#include "engine/physics/collider2d.hpp"

namespace qv {

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size{0.5f, 1.f};
    CapsuleDirection2D direction = CapsuleDirection2D::Vertical;

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;
    // An octagon whose edges touch the capsule: its long sides and three tangents around each end.
    bool SimulationHull(phys::ConvexPiece& hull, float& exactArea) const override;
};

}  // namespace qv
