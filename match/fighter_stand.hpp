#pragma once
// The ledge a fighter stands on when its place is above the ground: a plank under the feet and
// two posts down to the ground line, so nobody seems to float. Drawn behind the fighter; it stays
// where it is when the fighter falls as a ragdoll, and goes with the fighter when it is removed.
// Moving fighters get none.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class ShapeRenderer;
}

class FighterStand : public qv::Behaviour {
public:
    // Gaps smaller than this stand on the ground itself.
    static constexpr float kMinGap = 0.3f;

    void Start() override;
    void LateUpdate() override;
    // World y of the ground line (the top of the node named "Ground"); 0 when there is none.
    static float GroundTop(const qv::Node& anyNode);

private:
    void Rebuild(float gap);
    qv::Ref<qv::ShapeRenderer> shape_;
    float groundTop_ = 0.f;
    float builtGap_ = -1.f;
};
