#pragma once
// A sound player on a node. Like a phone engine's: switching the source off (SetEnabled(false),
// its node made inactive, or destroyed) stops what it plays, and a source that is off plays
// nothing (and nothing is recorded).
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/behaviour.hpp"

namespace qv {

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;
    // 0..1; read by Play. Use SetVolume to change a sound that is already playing.
    float volume = 1.f;
    // Repeat the clip until stopped (a clip authored as a loop repeats as well).
    bool loop = false;
    // Plays `clip` when the source is first switched on.
    bool playOnAwake = false;

    // Starts `clip` from its beginning (restarting it if it was playing). Nothing happens
    // when the source is off or has no clip.
    void Play();
    // Stops the clip and any one-shots of this source.
    void Stop();
    // The clip started by Play is still sounding: judged from its length and game time, so a
    // silent run answers exactly as one with a device would.
    bool isPlaying() const;
    // Seconds into the clip started by Play (0 when not playing).
    float time() const;
    // Plays a clip over whatever the source plays, once, at volume × volumeScale; it does not
    // change `clip` or isPlaying. Nothing happens when the source is off.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.f);
    void SetVolume(float v);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool StopSound(bool record);
    AudioClipPtr playing_;
    bool playingLoop_ = false;
    float startTime_ = 0.f;
    AudioChannel channel_;
    struct OneShot {
        AudioChannel channel;
        AudioClipPtr clip;
        float endTime;
    };
    std::vector<OneShot> oneShots_;
};

}  // namespace qv
