#pragma once
// The sound output: SDL_mixer when a device can be opened, otherwise silent. Either way every
// play is recorded (game time, source node, clip) in a bounded list tests read, and stops are
// counted, so a headless run can be checked for what it would have sounded.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.hpp"

namespace qv {

class AudioSource;

struct PlayRecord {
    float time = 0.f;       // game time (Time::time) of the play
    std::string node;       // name of the source's node ("" if it has none)
    std::string clip;
    bool oneShot = false;   // PlayOneShot rather than Play
    float volume = 1.f;
};

// A mixer channel lent to one sound; the id tells a later sound on the same channel apart.
struct AudioChannel {
    int index = -1;
    uint64_t id = 0;
};

struct StopRecord {
    float time = 0.f;
    std::string node;
    std::string clip;
};

class AudioSystem {
public:
    // Opens the sound device unless `silent`; without a usable device it runs silent (one log
    // line). Calling it again first shuts the previous backend down. Returns true when a device
    // is open.
    static bool Init(bool silent);
    // As Init(false), on a worker thread: the caller goes on (making its window, say) and the
    // first call into the sound system from then on waits until the device is open or refused.
    static void OpenInBackground();
    static void Shutdown();
    static bool initialised();
    // A device is open and sound is heard.
    static bool hasDevice();

    // Plays recorded, oldest first; at most `maxRecords`, the oldest dropped first.
    static const std::deque<PlayRecord>& Played();
    static const std::deque<StopRecord>& Stopped();
    static void ClearPlayed();  // clears plays, stops and the stop count
    // Sounds stopped (Stop on a sounding source, a source disabled, deactivated or destroyed
    // while sounding).
    static int StopCount();
    // Plays of the clip (and, when given, on a node of that name) in the record.
    static int CountPlayed(std::string_view clip, std::string_view node = {});
    static const PlayRecord* LastPlayed();
    static inline size_t maxRecords = 4096;

    // Master volume 0..1 over every source.
    static void SetMasterVolume(float volume);
    static float masterVolume();

private:
    friend class AudioSource;
    // Backend hooks for AudioSource; the channel's index is -1 when silent or nothing could play.
    static AudioChannel StartChannel(const AudioClipPtr& clip, float volume, bool loop);
    static void StopChannel(const AudioChannel& channel);
    static void SetChannelVolume(const AudioChannel& channel, float volume);
    static void RecordPlay(const AudioSource& source, const AudioClip& clip, bool oneShot, float volume);
    static void RecordStop(const AudioSource& source, const std::string& clip);
};

}  // namespace qv
