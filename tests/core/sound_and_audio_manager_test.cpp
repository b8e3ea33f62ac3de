/*
 * Drives the music cycle and the sound effects frame by frame and checks them against the audio
 * system's record of clips played and stopped. Each test calls Start first, which stores the two
 * switches, builds the scene and adds a source for interface sounds. The music alternates between
 * 36 seconds of tune and 10 of silence; isRunBG tells which period is running, and the source
 * follows on the next frame. The last test checks the authored clips themselves.
 */
#include "engine/audio/audio_clip_library.hpp"
#include "game_scene_fixture.hpp"

namespace {

using qv::AudioSystem;
using qv::PlayerPrefs;
constexpr float kDt = 1.f / 16.f;  // exact in binary, so period edges fall on known frames

class SoundTest : public GameSceneTest {
  protected:
    // The switches are stored before Build, so the scene comes up with them already set. The extra
    // source sits on a node named "UI", which lets a test tell interface sounds from music by the
    // node's name.
    void Start(int soundOn, int effectsOn) {
        PlayerPrefs::SetInt("Sound", soundOn);
        PlayerPrefs::SetInt("Audio", effectsOn);
        Build();
        ui = scene.CreateNode("UI")->AddComponent<qv::AudioSource>();
        sound->otherSource = ui;
    }
    // Frames until the music period flips to silence (or the reverse); returns the frames run.
    int RunUntilPeriodChanges(int limit = 2000) {
        // The default limit of 2000 frames is 125 seconds, well over a full cycle of 46, so -1
        // means that the period never flipped.
        bool was = sound->isRunBG;
        for (int n = 1; n <= limit; ++n) {
            scene.Frame(kDt);
            if (sound->isRunBG != was) return n;
        }
        return -1;
    }
    qv::AudioSource* ui = nullptr;
};

TEST_F(SoundTest, MusicForThirtySixSecondsThenTenOfSilence) {
    Start(1, 1);
    scene.Frame(kDt);  // the first music frame
    ASSERT_EQ(AudioSystem::CountPlayed("bgNoel", "GameController"), 1);
    const float playedAt = AudioSystem::LastPlayed()->time;

    // curTime grows by 1/16 each frame and the period ends on the frame it passes 36.
    EXPECT_EQ(RunUntilPeriodChanges(), 576);
    EXPECT_FALSE(sound->isRunBG);
    // The flag has flipped, but the tune is still playing until the next frame.
    EXPECT_EQ(AudioSystem::StopCount(), 0);
    scene.Frame(kDt);  // the first silent frame stops the tune
    ASSERT_EQ(AudioSystem::Stopped().size(), 1u);
    const float stoppedAt = AudioSystem::Stopped().back().time;
    EXPECT_GT(stoppedAt - playedAt, 36.f);
    EXPECT_LE(stoppedAt - playedAt, 36.f + kDt);
    EXPECT_FALSE(source->isPlaying());

    // Ten seconds of silence, then a new tune at once.
    EXPECT_EQ(RunUntilPeriodChanges(), 160);
    EXPECT_EQ(AudioSystem::CountPlayed("bgNoel"), 1);
    scene.Frame(kDt);
    EXPECT_EQ(AudioSystem::CountPlayed("bgNoel"), 2);
    EXPECT_GT(AudioSystem::LastPlayed()->time - stoppedAt, 10.f);
    EXPECT_LE(AudioSystem::LastPlayed()->time - stoppedAt, 10.f + kDt);
}

TEST_F(SoundTest, PeriodEndsAtThirtySixSecondsWhateverTheTunesLength) {
    Start(1, 1);
    // Swapped in before the first frame, so this very short clip is the one that starts. The
    // period must come from the timer and not from the clip's end.
    sound->bgNoel = std::make_shared<qv::AudioClip>("bgNoel", 1, std::vector<int16_t>(4410, 1000));
    scene.Frame(kDt);
    EXPECT_EQ(RunUntilPeriodChanges(), 576);
}

TEST_F(SoundTest, MatchTunesAtRandomDuringARunningMatch) {
    Start(1, 1);
    scene.Frame(kDt);
    game->stateGame = StateGame::RunningGame;
    AudioSystem::ClearPlayed();
    // Each restart makes the next frame pick a tune anew. With even odds, the chance that 24 picks
    // all fall on the same one is 2 in 2^24, about one in eight million.
    for (int i = 0; i < 24; ++i) {
        sound->RestartMusicCycle();
        scene.Frame(kDt);
    }
    int one = AudioSystem::CountPlayed("bg1"), two = AudioSystem::CountPlayed("bg2");
    EXPECT_EQ(one + two, 24);
    EXPECT_GT(one, 0);
    EXPECT_GT(two, 0);
    EXPECT_EQ(AudioSystem::CountPlayed("bgNoel"), 0);
}

TEST_F(SoundTest, StartingAMatchInTheSilenceRestartsTheCycle) {
    Start(1, 1);
    scene.Frame(kDt);
    RunUntilPeriodChanges();
    // Runs one silent frame, so the tune has really been stopped before the match begins.
    scene.Frame(kDt);
    ASSERT_FALSE(sound->isRunBG);
    AudioSystem::ClearPlayed();
    game->stateGame = StateGame::RunningGame;
    sound->RestartMusicCycle();
    scene.Frame(kDt);
    EXPECT_TRUE(sound->isRunBG);
    EXPECT_EQ(AudioSystem::CountPlayed("bg1") + AudioSystem::CountPlayed("bg2"), 1);
    EXPECT_TRUE(source->isPlaying());
    // The restarted period is a full one.
    EXPECT_EQ(RunUntilPeriodChanges(), 576);
}

TEST_F(SoundTest, SoundOffKeepsTheMenuSilentButRewardsSound) {
    Start(0, 1);
    for (int i = 0; i < 48; ++i) scene.Frame(kDt);
    EXPECT_FALSE(source->enabled());
    EXPECT_EQ(AudioSystem::CountPlayed("bgNoel"), 0);
    EXPECT_GT(sound->curTime, 0.f);  // the cycle runs on, silently
    sound->SetAudioOther(sound->openBox);
    EXPECT_EQ(AudioSystem::CountPlayed("openBox", "UI"), 1);
    // With sound off the menu's restart changes nothing.
    sound->isRunBG = false;
    sound->RestartMusicCycle();
    EXPECT_FALSE(sound->isRunBG);
    EXPECT_FALSE(source->enabled());
}

TEST_F(SoundTest, EffectsOffSilencesNewFightersAndTheInterface) {
    Start(1, 1);
    scene.Frame(kDt);
    auto* early = scene.CreateNode("Fighter1")->AddComponent<qv::AudioSource>();
    // SetAudio applies the effects switch at the moment of the call. This source is set up while
    // effects are on and stays enabled after the switch goes off.
    sound->SetAudio(early);
    EXPECT_TRUE(early->enabled());

    game->music = 0;  // the settings switch
    auto* late = scene.CreateNode("Fighter2")->AddComponent<qv::AudioSource>();
    sound->SetAudio(late);
    EXPECT_FALSE(late->enabled());
    AudioSystem::ClearPlayed();
    sound->SetAudioHuman(early, sound->headshot);
    sound->SetAudioHuman(late, sound->headshot);
    sound->SetAudioOther(sound->clickButton);
    // Silent even through an enabled source: SetAudioOther goes by the current switch, whereas
    // SetAudioHuman above still sounds on the early fighter.
    sound->SetAudioOther(sound->upgrade, early);
    EXPECT_EQ(AudioSystem::CountPlayed("headshot", "Fighter1"), 1);
    EXPECT_EQ(AudioSystem::CountPlayed("headshot", "Fighter2"), 0);
    EXPECT_EQ(AudioSystem::CountPlayed("clickButton"), 0);
    EXPECT_EQ(AudioSystem::CountPlayed("upgrade"), 0);

    game->music = 1;
    sound->SetAudioOther(sound->upgrade, early);
    EXPECT_EQ(AudioSystem::CountPlayed("upgrade", "Fighter1"), 1);
}

TEST_F(SoundTest, SoundSwitchTurnsTheMusicSourceOnAndOff) {
    Start(1, 1);
    scene.Frame(kDt);
    game->sound = 0;
    sound->SetSound(source);
    EXPECT_FALSE(source->enabled());
    game->sound = 1;
    // No frame runs between here and the count, so the one tune found was started by SetSound
    // itself.
    AudioSystem::ClearPlayed();
    sound->SetSound(source);
    EXPECT_TRUE(source->enabled());
    EXPECT_EQ(AudioSystem::CountPlayed("bgNoel", "GameController"), 1);
}

TEST_F(SoundTest, MissingClipOrSourceIsLoggedNotACrash) {
    Start(1, 1);
    scene.Frame(kDt);
    sound->SetAudioHuman(nullptr, sound->dead);
    sound->SetAudioHuman(ui, nullptr);
    sound->otherSource = nullptr;
    sound->SetAudioOther(sound->coinAdd);
    EXPECT_TRUE(qv::Log::Contains("SetAudioHuman: no source"));
    EXPECT_TRUE(qv::Log::Contains("SetAudioHuman: no clip"));
    EXPECT_TRUE(qv::Log::Contains("SetAudioOther: no source"));
}

TEST_F(SoundTest, EveryClipIsAuthoredAndSoundsRight) {
    Start(1, 1);
    for (int i = 0; i < SoundAndAudioManager::kClipCount; ++i) {
        const std::string name = SoundAndAudioManager::ClipNames()[i];
        // ClipNames and ClipField must list the clips in the same order; comparing the clip's own
        // name with the list catches a mismatch. A null clip has to end the test here, as the
        // lines below dereference it.
        const qv::AudioClipPtr& clip = *sound->ClipField(i);
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_GT(clip->Peak(), 3000) << name << " is (nearly) silent";
        EXPECT_LT(clip->Peak(), 32767) << name << " clips at full scale";
        if (name == "bgNoel" || name == "bg1" || name == "bg2") {
            EXPECT_TRUE(clip->loop()) << name;
            EXPECT_GE(clip->length(), 20.f) << name;
            EXPECT_LE(clip->length(), 40.f) << name;
        } else if (name.rfind("endGame", 0) == 0 || name == "blackListComplete") {
            // Searching backwards from position 0 can match only at the start, so the condition
            // above is a prefix test for the "endGame" clips.
            EXPECT_FALSE(clip->loop()) << name;
            EXPECT_GE(clip->length(), 0.8f) << name;
            EXPECT_LE(clip->length(), 4.f) << name;
        } else {
            EXPECT_FALSE(clip->loop()) << name;
            EXPECT_LE(clip->length(), 1.5f) << name;
        }
    }
    // Equal sizes also catch a clip in the library that no field refers to.
    EXPECT_EQ(qv::AudioClipLibrary::Shared().size(), static_cast<size_t>(SoundAndAudioManager::kClipCount));
}

}  // namespace
