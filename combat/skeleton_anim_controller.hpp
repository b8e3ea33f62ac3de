#pragma once
// Drives a skeletal character of the interface (bound from the authored panels, no code caller):
// an idle loop with an attack every 4 s while it runs.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class SkeletonAnimation;
}

class SkeletonAnimController : public qv::Behaviour {
public:
    static constexpr float kAttackEvery = 4.f;
    static constexpr float kIdleAfterAttack = 1.5f;

    float curTime = 0.f;
    bool isRun = false;
    // Slot and attachment (region) pairs: entry 0 the arrow slot, entry 1 the bow slot.
    std::vector<std::pair<std::string, std::string>> attachments;
    // The skeletal animation on the same object (its renderer is the same component).
    qv::Ref<qv::SkeletonAnimation> skeletonAnimation;

    void Awake() override;
    void Update() override;
    // Draws on the "UI" layer at this order and starts the idle loop.
    void OnStart(int sortingLayer);
    // Back to the world layer behind the fighters, resting.
    void OnEnd();
};
