/*
 * Plays one main clip and any number of overlapping one-shots through AudioSystem channels.
 * Whether something still sounds is worked out from game time and clip length, not asked of the
 * device. Disabling, destroying and Stop all end in StopSound, which silences everything and
 * clears the state.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"

namespace qv {

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    // Play restarts the clip; one-shots already sounding carry on.
    AudioSystem::StopChannel(channel_);
    playing_ = clip;
    // Either the source or the clip can ask for looping; the answer is kept so that later changes
    // to `loop` do not affect the sound under way.
    playingLoop_ = loop || clip->loop();
    startTime_ = Time::time;
    channel_ = AudioSystem::StartChannel(playing_, volume, playingLoop_);
    AudioSystem::RecordPlay(*this, *playing_, false, volume);
}

void AudioSource::Stop() { StopSound(true); }

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return playingLoop_ || Time::time - startTime_ < playing_->length();
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.f;
    float t = std::max(0.f, Time::time - startTime_);
    // A loop wraps: 9 seconds into a 4 second clip gives 1.
    return playingLoop_ && playing_->length() > 0.f ? std::fmod(t, playing_->length()) : t;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    const float now = Time::time;
    // Finished one-shots are dropped on each new one, which keeps the list from growing.
    std::erase_if(oneShots_, [now](const OneShot& o) { return o.endTime <= now; });
    float v = volume * volumeScale;
    oneShots_.push_back(OneShot{AudioSystem::StartChannel(oneShot, v, false), oneShot, now + oneShot->length()});
    AudioSystem::RecordPlay(*this, *oneShot, true, v);
}

void AudioSource::SetVolume(float v) {
    volume = v;
    // Only the main channel follows; one-shots keep the volume they started with.
    AudioSystem::SetChannelVolume(channel_, v);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopSound(true); }

void AudioSource::OnDestroy() { StopSound(true); }

// Stops everything the source plays; one stop is counted when anything was still sounding.
bool AudioSource::StopSound(bool record) {
    const float now = Time::time;
    std::string sounding;
    // The name is taken before the state is reset. A main clip takes precedence over one-shots,
    // and a second call finds nothing sounding, so disabling and then destroying records one stop.
    if (isPlaying()) sounding = playing_->name();
    for (auto& o : oneShots_) {
        if (sounding.empty() && o.endTime > now) sounding = o.clip->name();
        AudioSystem::StopChannel(o.channel);
    }
    oneShots_.clear();
    AudioSystem::StopChannel(channel_);
    channel_ = {};
    playing_.reset();
    playingLoop_ = false;
    if (sounding.empty()) return false;
    if (record) AudioSystem::RecordStop(*this, sounding);
    return true;
}

}  // namespace qv
