#pragma once
// A rectangle centred on `offset` in the node's local space.
#include "engine/physics/collider2d.hpp"

namespace qv {

class BoxCollider2D : public Collider2D {
public:
    const Vec2& size() const { return size_; }
    void SetSize(Vec2 s) { Edit(size_, s); }

protected:
    bool LocalPieces(std::vector<phys::ConvexPiece>& out, std::string& error) const override;
    void ShapeParams(std::vector<float>& out) const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace qv
