// What reaches the sound device: a tune played in a loop (made and fed to the mixer a block at a
// time) sounds exactly as the same tune made whole and played once from a chunk converted whole,
// over its loop seams, under an effect, after a stop and at the volumes set. The device is SDL's
// file-writing driver, run as fast as it can, and the mixed stream is read after the mixer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/audio/audio_clip_library.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

using namespace qv;

namespace {

// Everything the mixer hands the device, from the moment it is armed.
struct Capture {
    std::mutex lock;
    std::vector<int16_t> samples;  // interleaved, the device's channels
    bool on = false;
    size_t limit = 0;
    static void SDLCALL Take(void* udata, Uint8* stream, int len) {
        auto* c = static_cast<Capture*>(udata);
        std::lock_guard<std::mutex> guard(c->lock);
        if (!c->on || c->samples.size() >= c->limit) return;
        auto* s = reinterpret_cast<const int16_t*>(stream);
        c->samples.insert(c->samples.end(), s, s + len / 2);
    }
};

// Made as the game makes its clips (a tune is made as it plays), once the device is open.
AudioClipPtr Make(const nlohmann::json& j) {
    AudioClipLibrary library;
    EXPECT_EQ(library.LoadJson(j, "test"), 1);
    return library.Get(j["name"].get<std::string>());
}

struct DeviceOutputTest : ::testing::Test {
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        Time::Reset();
        scene.MakeActive();
        music = scene.CreateNode("Music")->AddComponent<AudioSource>();
        effects = scene.CreateNode("Effects")->AddComponent<AudioSource>();
        scene.Frame(1.f / 60.f);
        if (!AudioSystem::Init(false)) GTEST_SKIP() << "no SDL disk audio driver here";
        tune = Make(kTune);
        hit = Make(kHit);
        ASSERT_TRUE(tune && hit);
        music->clip = tune;
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        if (frequency != AudioClip::kFrequency || format != AUDIO_S16SYS || channels != 2)
            GTEST_SKIP() << "the device resamples or changes the format";
        // The mixer's device is the one open and playing.
        for (SDL_AudioDeviceID id = 1; id < 32 && !device; ++id)
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) device = id;
        ASSERT_NE(device, 0u);
        Mix_SetPostMix(Capture::Take, &capture);
    }
    void TearDown() override {
        Mix_SetPostMix(nullptr, nullptr);
        AudioSystem::SetMasterVolume(1.f);
        AudioSystem::Shutdown();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    // Runs `start` with the device held, so every sound it starts begins at the first sample
    // captured, and returns what the device got from then on: `frames` frames, or, with `mid`,
    // until `frames` frames after `mid` ran. `mid` runs with the device held once at least
    // `midAt` frames are in (the machine may let more pass) and is told the frame it acts from.
    template <typename Start, typename Mid = void (*)(size_t)>
    std::vector<int16_t> Record(size_t frames, Start start, size_t midAt = 0, Mid mid = nullptr) {
        const bool hasMid = midAt > 0;
        SDL_LockAudioDevice(device);
        {
            std::lock_guard<std::mutex> guard(capture.lock);
            capture.samples.clear();
            capture.limit = hasMid ? SIZE_MAX : frames * 2;
            capture.on = true;
        }
        start();
        SDL_UnlockAudioDevice(device);
        bool midDone = !hasMid;
        size_t want = frames;
        for (int waited = 0; waited < 10000; ++waited) {
            size_t have = 0;
            {
                std::lock_guard<std::mutex> guard(capture.lock);
                have = capture.samples.size() / 2;
            }
            if (!midDone && have >= midAt) {
                SDL_LockAudioDevice(device);
                {
                    std::lock_guard<std::mutex> guard(capture.lock);
                    have = capture.samples.size() / 2;
                    want = have + frames;
                    capture.limit = want * 2;
                }
                mid(have);
                SDL_UnlockAudioDevice(device);
                midDone = true;
            }
            if (midDone && have >= want) break;
            SDL_Delay(1);
        }
        std::lock_guard<std::mutex> guard(capture.lock);
        capture.on = false;
        EXPECT_TRUE(midDone);
        EXPECT_GE(capture.samples.size(), want * 2) << "the device did not run";
        capture.samples.resize(want * 2);
        return capture.samples;
    }

    Scene scene;
    AudioSource* music = nullptr;
    AudioSource* effects = nullptr;
    SDL_AudioDeviceID device = 0;
    Capture capture;
    // A short mono tune with an echo whose tail wraps round to its start, so the loop seam carries
    // sound; and a bright effect loud enough to clip with it.
    const nlohmann::json kTune = {{"name", "tune"},
                                  {"loop", true},
                                  {"tempo", 240},
                                  {"gain", 0.9},
                                  {"tracks", {{{"instrument", {{"wave", "saw"}, {"echo", {{"delay", 0.05}}}}},
                                               {"notes", "A3:0.5 C4:0.5 E4:0.5 G4:0.25"}}}}};
    const nlohmann::json kHit = {{"name", "hit"}, {"gain", 1.5}, {"voices", {{{"wave", "square"}, {"freq", 880}}}}};
    AudioClipPtr tune, hit;
};

// The first frame of `got` (from frame `offset` on) that is not `want`, or -1. SDL's float to
// 16-bit step rounds where it runs four samples at a time and truncates the few left over at the
// end of what it converts, so a clip converted whole ends with up to 7 samples one step lower
// than the same samples converted in the middle of a block: those last 4 frames of each pass of
// the clip may differ by 1 (-90 dB). Everything else must be equal.
long Mismatch(const std::vector<int16_t>& got, const std::vector<int16_t>& want, size_t clipFrames, size_t offset = 0) {
    for (size_t i = 0; 2 * offset + i < got.size() && i < want.size(); ++i) {
        const int d = std::abs(int(got[2 * offset + i]) - int(want[i]));
        const bool edge = (offset + i / 2) % clipFrames + 4 >= clipFrames;
        if (d > (edge ? 1 : 0)) return static_cast<long>(offset + i / 2);
    }
    return -1;
}
}  // namespace

TEST_F(DeviceOutputTest, ALoopSoundsAsTheWholeClipPlayedOnceOverAndOver) {
    const size_t frames = static_cast<size_t>(tune->frames());
    ASSERT_GT(frames, 4096u);  // longer than a device buffer, so seams fall inside buffers
    AudioSystem::SetMasterVolume(0.8f);
    music->volume = 0.7f;

    // The reference: the clip played once, as a chunk converted whole, with the effect at its start.
    std::vector<int16_t> once = Record(frames, [&] {
        music->PlayOneShot(tune);
        effects->PlayOneShot(hit);
    });
    music->Stop();
    ASSERT_GT(*std::max_element(once.begin(), once.end()), 0);

    // The loop, with the same effect over its first pass: three passes equal the clip thrice.
    std::vector<int16_t> looped = Record(3 * frames, [&] {
        music->Play();
        effects->PlayOneShot(hit);
    });
    EXPECT_EQ(Mismatch(looped, once, frames), -1);
    music->Stop();

    // Without the effect, every pass is the clip itself.
    std::vector<int16_t> bare = Record(frames, [&] { music->PlayOneShot(tune); });
    music->Stop();
    std::vector<int16_t> passes = Record(3 * frames, [&] { music->Play(); });
    for (size_t pass = 0; pass < 3; ++pass)
        EXPECT_EQ(Mismatch(passes, bare, frames, pass * frames), -1) << "pass " << pass;

    // A stop silences it; playing again starts from the clip's first sample.
    music->Stop();
    std::vector<int16_t> after = Record(2048, [] {});
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0);
    EXPECT_EQ(*std::min_element(after.begin(), after.end()), 0);
    std::vector<int16_t> again = Record(frames, [&] { music->Play(); });
    EXPECT_EQ(Mismatch(again, bare, frames), -1);
}

// A volume change reaches a looping clip from the next device buffer on, as it reaches a chunk:
// from there the loop is the clip played once at the new volume.
TEST_F(DeviceOutputTest, AVolumeChangeReachesTheLoop) {
    const size_t frames = static_cast<size_t>(tune->frames());
    std::vector<int16_t> quiet = Record(frames, [&] { music->PlayOneShot(tune, 0.25f); });
    music->Stop();
    size_t turnedAt = 0;
    std::vector<int16_t> turned = Record(frames, [&] { music->Play(); }, frames / 2, [&](size_t at) {
        turnedAt = at;
        music->SetVolume(0.25f);
    });
    music->Stop();
    ASSERT_GE(turnedAt, frames / 2);
    ASSERT_EQ(turned.size(), 2 * (turnedAt + frames));
    // Louder than the quiet clip before the change, the quiet clip itself after it.
    std::vector<int16_t> before(turned.begin(), turned.begin() + 2 * std::min(turnedAt, frames));
    EXPECT_NE(Mismatch(before, quiet, frames), -1);
    // The quiet clip from the loop's position at the change on, over and over.
    std::vector<int16_t> after;
    for (size_t i = turnedAt; i < turnedAt + frames; ++i) {
        after.push_back(quiet[2 * (i % frames)]);
        after.push_back(quiet[2 * (i % frames) + 1]);
    }
    EXPECT_EQ(Mismatch(turned, after, frames, turnedAt), -1);
}
