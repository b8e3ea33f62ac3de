#include "engine/audio/audio_system.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/mixer_library.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

namespace qv {

namespace {

// A clip in the device's own format, made on its first play and kept until shutdown.
struct DeviceClip {
    AudioClipPtr clip;  // keeps the samples' owner alive while the mixer may read them
    Uint8* data = nullptr;
    Mix_Chunk* chunk = nullptr;
};

// A clip played in a loop (music) is never converted whole: the channel plays a short silent
// chunk over and over, and an effect on the channel writes the clip into each piece the mixer
// takes, converted for the device a block at a time. The mixer applies the channel's volume after
// its effects, so what is heard is what the whole converted clip would have given.
struct Stream {
    AudioClipPtr clip;  // keeps the samples' owner alive while the mixer may read them
    std::unique_ptr<ClipReader> reader;
    SDL_AudioStream* convert = nullptr;
    std::vector<int16_t> block;
    ~Stream() {
        if (convert) SDL_FreeAudioStream(convert);
    }
};

constexpr int kStreamBlockFrames = 1024;
// The silent chunk a streamed channel loops over: its length only sets how often the mixer
// wraps it (in bytes of the device's format).
constexpr int kSilentChunkBytes = 16384;

// Runs on the mixer's thread, with the device locked.
void SDLCALL FeedStream(int, void* buffer, int len, void* udata) {
    auto* st = static_cast<Stream*>(udata);
    auto* out = static_cast<Uint8*>(buffer);
    const int channels = st->clip->channels();
    while (len > 0) {
        const int got = SDL_AudioStreamGet(st->convert, out, len);
        if (got < 0) break;
        out += got;
        len -= got;
        if (len == 0) break;
        const int frames = st->reader->Read(st->block.data(), kStreamBlockFrames);
        if (frames <= 0) break;
        if (SDL_AudioStreamPut(st->convert, st->block.data(), frames * channels * static_cast<int>(sizeof(int16_t))) < 0)
            break;
    }
    // Only when a conversion failed (logged when the stream was made, never here on the mixer's
    // thread): silence rather than stale samples.
    if (len > 0) std::memset(out, 0, static_cast<size_t>(len));
}

struct State {
    bool initialised = false;
    bool device = false;
    bool sdlAudioOurs = false;
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    float master = 1.f;
    std::unordered_map<const AudioClip*, DeviceClip> deviceClips;
    std::vector<uint64_t> channelIds;     // who holds each mixer channel (0 = nobody)
    std::vector<float> channelVolumes;    // the holder's own volume, before the master volume
    std::vector<std::unique_ptr<Stream>> streams;  // per channel, while it plays a clip in a loop
    Uint8* silentData = nullptr;
    Mix_Chunk* silentChunk = nullptr;
    uint64_t nextId = 1;
    std::deque<PlayRecord> played;
    std::deque<StopRecord> stopped;
    int stopCount = 0;
    std::thread opener;  // opening the device in the background (OpenInBackground)
};

State& Raw() {
    static State state;
    return state;
}

// Everything but the opener itself goes through here: it first waits for a device being opened.
State& S() {
    State& s = Raw();
    if (s.opener.joinable()) s.opener.join();
    return s;
}

// Called only while a device is open, which means the library was bound.
const MixerLibrary& Mix() { return *MixerLibrary::Get(); }

int MixVolume(float volume) {
    return std::clamp(static_cast<int>(std::lround(volume * S().master * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

Mix_Chunk* ChunkFor(const AudioClipPtr& clip) {
    State& s = S();
    auto it = s.deviceClips.find(clip.get());
    if (it != s.deviceClips.end()) return it->second.chunk;
    const std::vector<int16_t>& pcm = clip->samples();
    const int bytes = static_cast<int>(pcm.size() * sizeof(int16_t));
    if (bytes == 0) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), s.format,
                          static_cast<Uint8>(s.channels), s.frequency) < 0) {
        Log::Error("Sound: cannot convert clip '" + clip->name() + "' for the device: " + SDL_GetError());
        return nullptr;
    }
    cvt.len = bytes;
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(bytes) * static_cast<size_t>(cvt.len_mult)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, pcm.data(), static_cast<size_t>(bytes));
    int length = bytes;
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Error("Sound: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
            SDL_free(cvt.buf);
            return nullptr;
        }
        length = cvt.len_cvt;
        // The buffer was sized for the conversion's widest step; keep only the result.
        if (length < bytes * cvt.len_mult) {
            if (auto* shrunk = static_cast<Uint8*>(SDL_realloc(cvt.buf, static_cast<size_t>(length)))) cvt.buf = shrunk;
        }
    }
    Mix_Chunk* chunk = Mix().QuickLoad_RAW(cvt.buf, static_cast<Uint32>(length));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    s.deviceClips[clip.get()] = DeviceClip{clip, cvt.buf, chunk};
    return chunk;
}

// A mixer channel that is not sounding; the mixer gets more channels when all are busy.
int FreeChannel() {
    State& s = S();
    for (size_t ch = 0; ch < s.channelIds.size(); ++ch)
        if (!Mix().Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    size_t old = s.channelIds.size();
    size_t grown = std::max<size_t>(16, old * 2);
    Mix().AllocateChannels(static_cast<int>(grown));
    s.channelIds.resize(grown, 0);
    s.channelVolumes.resize(grown, 1.f);
    s.streams.resize(grown);
    return static_cast<int>(old);
}

// Sets a channel up to stream `clip` in a loop; false (logged) when it cannot be converted.
bool StreamOn(int ch, const AudioClipPtr& clip) {
    State& s = S();
    auto st = std::make_unique<Stream>();
    st->clip = clip;
    st->reader = clip->OpenReader(true);
    st->block.resize(static_cast<size_t>(kStreamBlockFrames * clip->channels()));
    st->convert = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(), s.format,
                                     static_cast<Uint8>(s.channels), s.frequency);
    if (!st->convert) {
        Log::Error("Sound: cannot convert clip '" + clip->name() + "' for the device: " + SDL_GetError());
        return false;
    }
    // Registered before the channel starts, so its very first piece is the clip's.
    if (Mix().RegisterEffect(ch, FeedStream, nullptr, st.get()) == 0) {
        Log::Error("Sound: cannot stream clip '" + clip->name() + "': " + SDL_GetError());
        return false;
    }
    s.streams[static_cast<size_t>(ch)] = std::move(st);
    return true;
}

// Drops a channel's stream once the mixer no longer calls it (the channel was halted).
void DropStream(int ch) {
    State& s = S();
    if (static_cast<size_t>(ch) >= s.streams.size() || !s.streams[static_cast<size_t>(ch)]) return;
    Mix().UnregisterAllEffects(ch);
    s.streams[static_cast<size_t>(ch)].reset();
}

std::string NodeName(const AudioSource& source) { return source.node() ? source.node()->name : std::string(); }

}  // namespace

namespace {
// Opens the device into `s`; runs on the main thread or on the opener.
bool OpenDevice(State& s) {
    if (!MixerLibrary::Get()) {
        Log::Warning("Sound: the mixer library is missing; running silent");
        return false;
    }
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Sound: no audio system (") + SDL_GetError() + "); running silent");
            return false;
        }
        s.sdlAudioOurs = true;
    }
    if (Mix().OpenAudio(AudioClip::kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("Sound: no audio device (") + SDL_GetError() + "); running silent");
        if (s.sdlAudioOurs) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.sdlAudioOurs = false;
        return false;
    }
    Mix().QuerySpec(&s.frequency, &s.format, &s.channels);
    Mix().AllocateChannels(16);
    s.channelIds.assign(16, 0);
    s.channelVolumes.assign(16, 1.f);
    s.streams.clear();
    s.streams.resize(16);
    s.silentData = static_cast<Uint8*>(SDL_calloc(1, kSilentChunkBytes));
    s.silentChunk = s.silentData ? Mix().QuickLoad_RAW(s.silentData, kSilentChunkBytes) : nullptr;
    s.device = true;
    Log::Info("Sound: device open at " + std::to_string(s.frequency) + " Hz, " + std::to_string(s.channels) +
              " channels");
    return true;
}
}  // namespace

bool AudioSystem::Init(bool silent) {
    Shutdown();
    State& s = S();
    s.initialised = true;
    if (silent) return false;
    return OpenDevice(s);
}

void AudioSystem::OpenInBackground() {
    Shutdown();
    State& s = S();
    s.initialised = true;
    s.opener = std::thread([&s] { OpenDevice(s); });
}

void AudioSystem::Shutdown() {
    State& s = S();
    if (s.device) {
        Mix().HaltChannel(-1);
        for (auto& [key, dc] : s.deviceClips) {
            Mix().FreeChunk(dc.chunk);
            SDL_free(dc.data);
        }
        s.deviceClips.clear();
        s.streams.clear();  // halting removed their effects
        if (s.silentChunk) Mix().FreeChunk(s.silentChunk);
        Mix().CloseAudio();
        if (s.sdlAudioOurs) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SDL_free(s.silentData);
    s.silentData = nullptr;
    s.silentChunk = nullptr;
    s.sdlAudioOurs = false;
    s.device = false;
    s.initialised = false;
    s.channelIds.clear();
    s.channelVolumes.clear();
}

bool AudioSystem::initialised() { return S().initialised; }
bool AudioSystem::hasDevice() { return S().device; }

const std::deque<PlayRecord>& AudioSystem::Played() { return S().played; }
const std::deque<StopRecord>& AudioSystem::Stopped() { return S().stopped; }

void AudioSystem::ClearPlayed() {
    S().played.clear();
    S().stopped.clear();
    S().stopCount = 0;
}

int AudioSystem::StopCount() { return S().stopCount; }

int AudioSystem::CountPlayed(std::string_view clip, std::string_view node) {
    int n = 0;
    for (auto& r : S().played)
        if (r.clip == clip && (node.empty() || r.node == node)) ++n;
    return n;
}

const PlayRecord* AudioSystem::LastPlayed() { return S().played.empty() ? nullptr : &S().played.back(); }

void AudioSystem::SetMasterVolume(float volume) {
    State& s = S();
    s.master = std::clamp(volume, 0.f, 1.f);
    if (!s.device) return;
    for (size_t ch = 0; ch < s.channelIds.size(); ++ch)
        if (s.channelIds[ch] != 0) Mix().Volume(static_cast<int>(ch), MixVolume(s.channelVolumes[ch]));
}

float AudioSystem::masterVolume() { return S().master; }

AudioChannel AudioSystem::StartChannel(const AudioClipPtr& clip, float volume, bool loop) {
    State& s = S();
    if (!s.device || !clip) return {};
    // A clip played once is converted whole (short effects, jingles); a loop is streamed.
    const bool streamed = loop && s.silentChunk;
    Mix_Chunk* chunk = streamed ? s.silentChunk : ChunkFor(clip);
    if (!chunk) return {};
    int ch = FreeChannel();
    DropStream(ch);
    if (streamed && !StreamOn(ch, clip)) return {};
    Mix().Volume(ch, MixVolume(volume));
    if (Mix().PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Sound: cannot play '" + clip->name() + "': " + SDL_GetError());
        DropStream(ch);
        return {};
    }
    AudioChannel handle{ch, s.nextId++};
    s.channelIds[static_cast<size_t>(ch)] = handle.id;
    s.channelVolumes[static_cast<size_t>(ch)] = volume;
    return handle;
}

void AudioSystem::StopChannel(const AudioChannel& channel) {
    State& s = S();
    if (!s.device || channel.index < 0 || static_cast<size_t>(channel.index) >= s.channelIds.size()) return;
    // Only the sound that was started with this handle: the channel may have moved on to another.
    if (s.channelIds[static_cast<size_t>(channel.index)] != channel.id) return;
    Mix().HaltChannel(channel.index);
    DropStream(channel.index);
    s.channelIds[static_cast<size_t>(channel.index)] = 0;
}

void AudioSystem::SetChannelVolume(const AudioChannel& channel, float volume) {
    State& s = S();
    if (!s.device || channel.index < 0 || static_cast<size_t>(channel.index) >= s.channelIds.size()) return;
    if (s.channelIds[static_cast<size_t>(channel.index)] != channel.id) return;
    s.channelVolumes[static_cast<size_t>(channel.index)] = volume;
    Mix().Volume(channel.index, MixVolume(volume));
}

void AudioSystem::RecordPlay(const AudioSource& source, const AudioClip& clip, bool oneShot, float volume) {
    State& s = S();
    s.played.push_back(PlayRecord{Time::time, NodeName(source), clip.name(), oneShot, volume});
    while (s.played.size() > std::max<size_t>(1, maxRecords)) s.played.pop_front();
}

void AudioSystem::RecordStop(const AudioSource& source, const std::string& clip) {
    State& s = S();
    ++s.stopCount;
    s.stopped.push_back(StopRecord{Time::time, NodeName(source), clip});
    while (s.stopped.size() > std::max<size_t>(1, maxRecords)) s.stopped.pop_front();
}

}  // namespace qv
