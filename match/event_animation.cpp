/*
 * Forwards animation events to particle systems and a skeleton, doing nothing for a part that is
 * not set.
 */
#include "match/event_animation.hpp"

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/render/particle_system.hpp"

void EventAnimation::PlayTeleport() {
    if (qv::ParticleSystem* p = teleport.get()) p->Play();
}

void EventAnimation::PlayGlow() {
    if (qv::ParticleSystem* p = glow.get()) p->Play();
}

void EventAnimation::OpenGift() {
    qv::SkeletonAnimation* s = skeleton.get();
    if (!s) return;
    if (!s->HasAnimation(kOpenAnimation)) {
        qv::Log::Warning(std::string("gift box: no animation \"") + kOpenAnimation + "\"");
        return;
    }
    s->SetAnimation(0, kOpenAnimation, false);
    // Queued behind the opening, which plays once, so the box then loops in its opened pose.
    s->AddAnimation(0, kOpenedAnimation, true, 0.f);
}
