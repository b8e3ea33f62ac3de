#pragma once
// A skeletal animation drawn as part of a panel (the main menu's gift box): the SkeletonAnimation
// on the same element keeps animating as usual, and the canvas draws it in the element's rect,
// in order with the panel's other pictures, faded with its groups.
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"

namespace qv {
class SkeletonAnimation;
}

class SkeletonGraphic : public qv::Graphic {
public:
    SkeletonGraphic() { raycastTarget_ = false; }

    // Skeleton units to canvas units.
    float scale = 1.f;
    // Where the skeleton's origin stands: the rect's bottom centre moved by this (canvas units).
    qv::Vec2 offset{0.f, 0.f};

    // The animation on the same element; taken (and told it is drawn here) when empty.
    qv::Ref<qv::SkeletonAnimation> skeleton;

    void Awake() override;
    void Populate(qv::UIDrawContext& ctx) override;

private:
    qv::SkeletonAnimation* Take();
};
