#pragma once
// Fireworks over a panel: while the panel is shown a burst goes off (with its bang) every few
// seconds. The burst is a world particle system kept over the element's place on the screen, on
// the overlay layer so it draws above the interface.
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class AudioSource;
class Node;
class ParticleSystem;
}  // namespace qv

class FireWorkController : public qv::Behaviour {
public:
    qv::Ref<qv::ParticleSystem> fireWork1;
    qv::Ref<qv::AudioSource> audio;
    bool isPlayOnFirst = true;
    float maxTimeSpawn = 1.6f;
    float curTime = 0.f;
    int plays = 0;  // bursts since the scene started (tests, the report)

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Play();

private:
    void Place();
};
