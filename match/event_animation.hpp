#pragma once
// Key-frame events of menu animations: the teleport and glow puffs, and a gift box opening.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace qv

class EventAnimation : public qv::Behaviour {
public:
    qv::Ref<qv::ParticleSystem> teleport, glow;
    qv::Ref<qv::SkeletonAnimation> skeleton;
    static constexpr const char* kOpenAnimation = "in-time_open";
    static constexpr const char* kOpenedAnimation = "open_idle";

    void PlayTeleport();
    void PlayGlow();
    void OpenGift();
};
