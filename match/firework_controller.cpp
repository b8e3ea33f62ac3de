/*
 * Repeats one particle burst and its sound while the component is enabled. Enabling zeroes the
 * timer, Update() adds frame time, and reaching maxTimeSpawn zeroes it again and calls Play(),
 * which positions the burst before starting it.
 */
#include "match/firework_controller.hpp"

#include "core/game_controller.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/render/particle_system.hpp"
#include "match/coin_effect.hpp"

void FireWorkController::OnEnable() {
    curTime = 0.f;
    if (isPlayOnFirst) Play();
}

void FireWorkController::OnDisable() {
    if (qv::ParticleSystem* p = fireWork1.get()) p->Stop(true);
}

void FireWorkController::Update() {
    curTime += qv::Time::deltaTime;
    if (curTime >= maxTimeSpawn) {
        curTime = 0.f;
        Play();
    }
}

void FireWorkController::Place() {
    qv::ParticleSystem* p = fireWork1.get();
    // A system on this same node is left where it is, since moving it would move the element
    // itself.
    if (!p || p->node() == node()) return;
    qv::Vec3 at;
    if (CoinEffect::TargetWorldPoint(*node(), at)) p->node()->SetPosition({at.x, at.y, 0.f});
}

void FireWorkController::Play() {
    ++plays;
    Place();
    if (qv::ParticleSystem* p = fireWork1.get()) {
        if (!p->node()->activeSelf()) p->node()->SetActive(true);
        p->Stop(false);
        p->Play();
    }
    const GameController* gc = GameController::instance;
    // With no game controller the sound still plays; with one, music must be 1.
    if (qv::AudioSource* a = audio.get())
        if (!gc || gc->music == 1) a->Play();
}
