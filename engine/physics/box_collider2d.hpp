#pragma once
// A rectangle centred on `offset` in the node's local space.
#include "engine/physics/collider2d.hpp"

namespace qv {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;
};

}  // namespace qv
