// Sources on nodes: what is played is recorded, switched-off sources are silent and stop.
#include <gtest/gtest.h>

#include <cstdlib>

#include <SDL_mixer.h>

#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/audio/synthesiser.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

using namespace qv;

namespace {

// Plays clips through AudioSource components on scene nodes and checks the outcome in the lists of
// plays and stops that AudioSystem keeps. Those lists and the game clock are static, so the
// fixture resets them around each test and then gives it a fresh "Player" node with one source. A
// test sets a clip, calls Play, PlayOneShot or Stop, and moves time on with Run, which steps the
// scene in frames of 1/60 s. The last two tests reopen the system on SDL's dummy driver and also
// count the mixer's busy channels.
AudioClipPtr Tone(const std::string& name, float seconds) {
    ClipRecipe r;
    r.name = name;
    VoiceSpec v;
    v.freqStart = v.freqEnd = 440.f;
    // The release rings on after the duration, so it is taken off here to make the whole clip last
    // `seconds`.
    v.duration = seconds - v.sound.envelope.release;
    r.voices.push_back(v);
    return Synthesise(r);
}

struct AudioSourceTest : ::testing::Test {
    // Also called by hand for each case of SwitchingOffStopsTheSound. Each call points `player`
    // and `source` at a new node, while the scene object stays the same.
    void SetUp() override {
        Time::Reset();
        AudioSystem::Init(true);
        AudioSystem::ClearPlayed();
        scene.MakeActive();
        player = scene.CreateNode("Player");
        source = player->AddComponent<AudioSource>();
        scene.Frame(1.f / 60.f);
    }
    void TearDown() override {
        AudioSystem::ClearPlayed();
        AudioSystem::Shutdown();
    }
    void Run(float seconds) {
        // Rounded, not truncated, so that a product just under a whole number does not lose a
        // frame: 0.15 s is 9 frames.
        for (int i = 0, n = int(std::lround(seconds * 60.f)); i < n; ++i) scene.Frame(1.f / 60.f);
    }

    Scene scene;
    Node* player = nullptr;
    AudioSource* source = nullptr;
    AudioClipPtr fire = Tone("fire", 0.5f);
    AudioClipPtr coin = Tone("coinAdd", 0.2f);
};

}  // namespace

TEST_F(AudioSourceTest, PlaysAreRecordedWithTimeNodeAndClip) {
    // Moves the clock well off zero, so a record that never took the time would fail the check
    // below.
    Run(0.5f);
    source->clip = fire;
    source->Play();
    ASSERT_EQ(AudioSystem::Played().size(), 1u);
    const PlayRecord& r = AudioSystem::Played().back();
    EXPECT_EQ(r.node, "Player");
    EXPECT_EQ(r.clip, "fire");
    EXPECT_FLOAT_EQ(r.time, Time::time);
    EXPECT_FALSE(r.oneShot);
    EXPECT_TRUE(source->isPlaying());
    Run(0.4f);
    EXPECT_TRUE(source->isPlaying());
    // 24 and 9 frames make 0.55 s, three frames past the clip's end.
    Run(0.15f);
    EXPECT_FALSE(source->isPlaying()) << "a 0.5 s clip is over after 0.55 s of game time";
    EXPECT_EQ(AudioSystem::CountPlayed("fire", "Player"), 1);
    EXPECT_EQ(AudioSystem::CountPlayed("fire", "Enemy"), 0);
}

TEST_F(AudioSourceTest, ASwitchedOffSourcePlaysNothing) {
    source->clip = fire;
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(coin);
    EXPECT_FALSE(source->isPlaying());
    // The two switches swap over: now the node is off and the component on, so each is shown to
    // silence the source by itself.
    player->SetActive(false);
    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(AudioSystem::Played().empty());
    // No clip: nothing either.
    player->SetActive(true);
    source->clip = nullptr;
    source->Play();
    EXPECT_TRUE(AudioSystem::Played().empty());
    // The counter-check: with clip, node and component all in place, the same call leaves one
    // record.
    source->clip = fire;
    source->Play();
    EXPECT_EQ(AudioSystem::Played().size(), 1u);
}

TEST_F(AudioSourceTest, SwitchingOffStopsTheSound) {
    struct Case {
        const char* how;
        // Takes the fixture as an argument and reads `source` and `player` only when called,
        // because SetUp replaces both for each case.
        std::function<void(AudioSourceTest&)> switchOff;
    };
    const Case cases[] = {
        {"disabled", [](AudioSourceTest& t) { t.source->SetEnabled(false); }},
        {"node hidden", [](AudioSourceTest& t) { t.player->SetActive(false); }},
        {"parent hidden", [](AudioSourceTest& t) {
             // The player's own active flag is left alone, so the sound has to stop because of its
             // parent.
             Node* parent = t.scene.CreateNode("Fighter");
             t.player->SetParent(parent);
             parent->SetActive(false);
         }},
        {"destroyed", [](AudioSourceTest& t) {
             t.scene.Destroy(t.player);
             t.Run(1.f / 60.f);
         }},
    };
    for (auto& c : cases) {
        // The framework runs SetUp and TearDown once around the whole body, so each case calls its
        // own pair. Init, ClearPlayed and Shutdown must therefore bear being called twice in a
        // row.
        SetUp();
        source->clip = fire;
        // Without the loop the 0.5 s clip would be over before the 2 s have run, and there would
        // be nothing left to stop.
        source->loop = true;
        source->Play();
        Run(2.f);
        ASSERT_TRUE(source->isPlaying()) << c.how;
        AudioSource* watched = source;
        // Tells whether the source still exists. The plain pointer may be used only while this
        // holds, which matters in the "destroyed" case.
        Ref<AudioSource> ref(source);
        c.switchOff(*this);
        EXPECT_EQ(AudioSystem::StopCount(), 1) << c.how;
        ASSERT_EQ(AudioSystem::Stopped().size(), 1u) << c.how;
        EXPECT_EQ(AudioSystem::Stopped().back().clip, "fire") << c.how;
        EXPECT_EQ(AudioSystem::Stopped().back().node, "Player") << c.how;
        if (ref) {
            EXPECT_FALSE(watched->isPlaying()) << c.how;
            // Switched on again, it stays silent until played.
            watched->SetEnabled(true);
            watched->node()->SetActive(true);
            // Only "parent hidden" has a parent other than the root, and it must be on again
            // before the source can count as switched on.
            if (watched->node()->parent() != scene.root()) watched->node()->parent()->SetActive(true);
            EXPECT_FALSE(watched->isPlaying()) << c.how;
        }
        TearDown();
    }
}

TEST_F(AudioSourceTest, StopCountsOnlySoundsThatWereStillPlaying) {
    source->clip = coin;
    source->Stop();
    EXPECT_EQ(AudioSystem::StopCount(), 0);
    source->Play();
    Run(0.5f);  // the 0.2 s clip has ended
    source->Stop();
    source->SetEnabled(false);
    EXPECT_EQ(AudioSystem::StopCount(), 0);
    source->SetEnabled(true);
    source->Play();
    source->Stop();
    EXPECT_EQ(AudioSystem::StopCount(), 1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClip) {
    source->clip = fire;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(coin, 0.5f);
    source->PlayOneShot(coin);
    ASSERT_EQ(AudioSystem::Played().size(), 3u);
    EXPECT_TRUE(AudioSystem::Played()[1].oneShot);
    // The source's volume times the call's own: 0.5 * 0.5 = 0.25. Record 0 is the Play before it.
    EXPECT_FLOAT_EQ(AudioSystem::Played()[1].volume, 0.25f);
    EXPECT_EQ(source->clip, fire);
    Run(0.6f);
    EXPECT_FALSE(source->isPlaying());
    // A one-shot alone does not make the source "playing", but disabling still stops it.
    source->PlayOneShot(fire);
    EXPECT_FALSE(source->isPlaying());
    // Only the last one-shot is still sounding; the three earlier sounds ended during the 0.6 s
    // and add no stop.
    source->SetEnabled(false);
    EXPECT_EQ(AudioSystem::StopCount(), 1);
}

TEST_F(AudioSourceTest, PlayRestartsAndLoopsLastUntilStopped) {
    source->clip = coin;
    source->Play();
    Run(0.1f);
    source->Play();
    // 0.25 s after the first Play, which would have ended at 0.2 s, but only 0.15 s after the
    // second.
    Run(0.15f);
    EXPECT_TRUE(source->isPlaying()) << "the restart began a fresh 0.2 s";
    EXPECT_NEAR(source->time(), 0.15f, 0.02f);
    source->loop = true;
    source->Play();
    Run(5.f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GE(source->time(), 0.f);
    // The position wraps with each pass: 5 s is 25 passes of the 0.2 s clip, yet it stays below
    // one length.
    EXPECT_LT(source->time(), 0.2f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // One record for each of the three Play calls; the passes of a loop add none.
    EXPECT_EQ(AudioSystem::CountPlayed("coinAdd"), 3);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenSwitchedOn) {
    Node* music = scene.CreateNode("Music");
    // Switched off first, so that the clip and the flag are both set by the time the node comes
    // on.
    music->SetActive(false);
    auto* bg = music->AddComponent<AudioSource>();
    bg->clip = fire;
    bg->playOnAwake = true;
    EXPECT_TRUE(AudioSystem::Played().empty());
    music->SetActive(true);
    EXPECT_EQ(AudioSystem::CountPlayed("fire", "Music"), 1);
}

TEST_F(AudioSourceTest, TheRecordIsBounded) {
    // The limit is static and outlives the test, so it is put back at the end for the tests that
    // follow.
    const size_t saved = AudioSystem::maxRecords;
    AudioSystem::maxRecords = 10;
    source->clip = coin;
    for (int i = 0; i < 25; ++i) {
        source->Play();
        Run(1.f / 60.f);
    }
    EXPECT_EQ(AudioSystem::Played().size(), 10u);
    // The plays are a frame apart and the last 10 of 25 are kept, so the oldest left is the
    // sixteenth, at least 15 frames in. Dropping the newest instead would leave an earlier time
    // here.
    EXPECT_GT(AudioSystem::Played().front().time, 10.f / 60.f);
    AudioSystem::maxRecords = saved;
    AudioSystem::ClearPlayed();
    EXPECT_TRUE(AudioSystem::Played().empty());
    EXPECT_EQ(AudioSystem::LastPlayed(), nullptr);
}

TEST_F(AudioSourceTest, PlaysBeforeTheSystemIsOpenAreStillRecorded) {
    AudioSystem::Shutdown();
    EXPECT_FALSE(AudioSystem::initialised());
    source->clip = fire;
    source->Play();
    EXPECT_EQ(AudioSystem::CountPlayed("fire"), 1);
}

// With SDL's dummy driver the mixer path runs for real: conversion, channels, stops.
TEST_F(AudioSourceTest, TheMixerPlaysAndStopsChannels) {
    // Set before Init, since SDL picks its driver when audio is opened.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!AudioSystem::Init(false)) GTEST_SKIP() << "no SDL audio driver here";
    EXPECT_TRUE(AudioSystem::hasDevice());
    source->clip = fire;
    source->loop = true;
    source->Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    // More one-shots than the mixer's first channels: it grows instead of cutting sounds off.
    for (int i = 0; i < 40; ++i) source->PlayOneShot(coin);
    EXPECT_EQ(Mix_Playing(-1), 41);
    source->SetVolume(0.25f);
    source->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // One Stop ends all 41 channels and still counts as a single stop.
    EXPECT_EQ(AudioSystem::StopCount(), 1);
    EXPECT_EQ(AudioSystem::CountPlayed("coinAdd"), 40);
    AudioSystem::Shutdown();
    EXPECT_FALSE(AudioSystem::hasDevice());
}

// Opened on a worker: the first call waits for the device, and sound then plays as it would
// after a plain Init.
TEST_F(AudioSourceTest, ADeviceOpenedInTheBackgroundIsThereAtTheFirstCall) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::OpenInBackground();
    if (!AudioSystem::hasDevice()) GTEST_SKIP() << "no SDL audio driver here";
    EXPECT_TRUE(AudioSystem::initialised());
    source->clip = fire;
    source->Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    AudioSystem::Shutdown();
    EXPECT_FALSE(AudioSystem::hasDevice());
    // Shutting down while the worker may still be opening waits for it too.
    AudioSystem::OpenInBackground();
    AudioSystem::Shutdown();
    EXPECT_FALSE(AudioSystem::hasDevice());
}
