#pragma once
// A circle about `offset` in the node's local space; the radius grows with the larger axis scale.
#include "engine/physics/collider2d.hpp"

namespace qv {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r) { Edit(radius_, r); }

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace qv
