#pragma once
// A capsule filling `size` about `offset`: a rectangle with round ends along `direction`
// (a circle when the size is not longer along that direction than across it).
#include "engine/physics/collider2d.hpp"

namespace qv {

enum class CapsuleDirection2D { Vertical, Horizontal };

class CapsuleCollider2D : public Collider2D {
public:
    const Vec2& size() const { return size_; }
    void SetSize(Vec2 s) { Edit(size_, s); }
    CapsuleDirection2D direction() const { return direction_; }
    void SetDirection(CapsuleDirection2D d) { Edit(direction_, d); }

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;
    // An octagon whose edges touch the capsule: its long sides and three tangents around each end.
    bool SimulationHull(phys::ConvexPiece& hull, float& exactArea) const override;

private:
    Vec2 size_{0.5f, 1.f};
    CapsuleDirection2D direction_ = CapsuleDirection2D::Vertical;
};

}  // namespace qv
