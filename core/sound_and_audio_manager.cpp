/*
 * Runs the background music cycle and plays effects on audio sources, under two switches read from
 * GameController. Awake finds the music source, loads the shared clip library and fills the clip
 * fields by name. Update then alternates a music period and a silent period with one timer,
 * curTime, and one flag, isRunBG. The first switch governs SetSound and the restart of the cycle,
 * the second SetAudio and SetAudioOther; SetAudioHuman asks neither.
 */
#include "core/sound_and_audio_manager.hpp"

#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "engine/audio/audio_clip_library.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"

namespace {
// The order must match the field list in ClipField, because AssignClips pairs the two by index.
// Swapping two names here would put the wrong sound into both fields without any error.
constexpr const char* kNames[SoundAndAudioManager::kClipCount] = {"bgNoel",
                                                                  "bg1",
                                                                  "bg2",
                                                                  "headshot",
                                                                  "trungnguoi",
                                                                  "trungGo",
                                                                  "dead",
                                                                  "arrowExplosion",
                                                                  "fire",
                                                                  "coinAdd",
                                                                  "spin",
                                                                  "ice",
                                                                  "attackShield",
                                                                  "useShield",
                                                                  "heal",
                                                                  "clickButton",
                                                                  "clickButtonInfoScroll",
                                                                  "openBox",
                                                                  "dongDau",
                                                                  "scroll",
                                                                  "blackListComplete",
                                                                  "endGameWin",
                                                                  "endGameDraw",
                                                                  "endGameLose",
                                                                  "upgrade",
                                                                  "keoCung",
                                                                  "fireGrowSmall"};

// The switches live on the game state; without one nothing is switched on.
int SoundSwitch() {
    return GameController::instance ? GameController::instance->sound : 0;
}
int EffectsSwitch() {
    // The effects switch is the controller's field called music, while the one called sound drives
    // the background music.
    return GameController::instance ? GameController::instance->music : 0;
}
}  // namespace

const char* const* SoundAndAudioManager::ClipNames() {
    // The table has kClipCount entries and no null at the end, so callers must use that count.
    return kNames;
}

// Gives the address of the clip field at the same index as its name: index 3 is headshot in both
// lists. The pointers refer to this object and must not outlive it.
qv::AudioClipPtr* SoundAndAudioManager::ClipField(int index) {
    qv::AudioClipPtr* fields[kClipCount] = {&bgNoel,
                                            &bg1,
                                            &bg2,
                                            &headshot,
                                            &trungnguoi,
                                            &trungGo,
                                            &dead,
                                            &arrowExplosion,
                                            &fire,
                                            &coinAdd,
                                            &spin,
                                            &ice,
                                            &attackShield,
                                            &useShield,
                                            &heal,
                                            &clickButton,
                                            &clickButtonInfoScroll,
                                            &openBox,
                                            &dongDau,
                                            &scroll,
                                            &blackListComplete,
                                            &endGameWin,
                                            &endGameDraw,
                                            &endGameLose,
                                            &upgrade,
                                            &keoCung,
                                            &fireGrowSmall};
    // An index outside the list yields null.
    return index >= 0 && index < kClipCount ? fields[index] : nullptr;
}

// Fills the empty clip fields from the library and returns how many fields hold a clip afterwards,
// including those that were set before the call.
int SoundAndAudioManager::AssignClips(const qv::AudioClipLibrary& library) {
    int set = 0;
    for (int i = 0; i < kClipCount; ++i) {
        qv::AudioClipPtr* field = ClipField(i);
        // A clip that was already assigned is kept. The pointer needs no null test because i stays
        // below kClipCount.
        if (!*field) *field = library.Get(kNames[i]);  // the library logs a name it lacks
        if (*field) ++set;
    }
    return set;
}

int SoundAndAudioManager::PreloadClips() {
    qv::AudioClipLibrary& library = qv::AudioClipLibrary::Shared();
    // The library is shared, so it is loaded only while empty. A load that found nothing is tried
    // again on the next call.
    if (library.size() == 0) library.Load(ContentFiles::Path("sounds"));
    return static_cast<int>(library.size());
}

void SoundAndAudioManager::Awake() {
    // The first manager to wake becomes the shared one.
    if (!instance) instance = this;
    audioSourceBG = node()->GetComponent<qv::AudioSource>();
    if (!audioSourceBG)
        qv::Log::Error("SoundAndAudioManager: no audio source of its own; the music stays silent");
    // Must come before AssignClips, which would otherwise look the names up in a library that may
    // still be empty.
    PreloadClips();
    int set = AssignClips(qv::AudioClipLibrary::Shared());
    // Missing clips are only reported; the manager goes on with the fields it has.
    if (set < kClipCount)
        qv::Log::Error("SoundAndAudioManager: " + std::to_string(kClipCount - set) + " of the " +
                       std::to_string(kClipCount) + " clips are missing");
}

void SoundAndAudioManager::OnDestroy() {
    // A duplicate that is destroyed leaves the registered manager in place.
    if (instance == this) instance = nullptr;
}

void SoundAndAudioManager::Update() {
    // Without a source the timer and the flag still advance, but nothing is played or stopped.
    qv::AudioSource* bg = audioSourceBG.get();
    if (isRunBG) {
        // A curTime of exactly 0 marks the start of a phase. The comparison is reliable because
        // the phase changes assign 0 outright and do not count down to it.
        if (curTime == 0.f && bg) {
            bool inMatch =
                GameController::instance && GameController::instance->stateGame == StateGame::RunningGame;
            // The track is chosen once, at the start of the phase. A match that begins midway does
            // not change it until the next phase or a call to RestartMusicCycle.
            bg->clip = inMatch ? (qv::Random::Range(0, 2) == 0 ? bg1 : bg2) : bgNoel;
            bg->Play();
        }
        curTime += qv::Time::deltaTime;
        // Resetting the timer together with the flag lets the next frame run the first step of the
        // silent phase.
        if (curTime > kMusicPeriod) {
            curTime = 0.f;
            isRunBG = false;
        }
    } else {
        // The music is cut on the first frame of silence, even if the clip had not ended.
        if (curTime == 0.f && bg) bg->Stop();
        curTime += qv::Time::deltaTime;
        if (curTime > kSilencePeriod) {
            curTime = 0.f;
            isRunBG = true;
        }
    }
}

// Puts the cycle back at the start of a music phase. It plays nothing itself: the next Update sees
// curTime at 0 and picks a track to suit the current game state.
void SoundAndAudioManager::RestartMusicCycle() {
    if (SoundSwitch() != 1) return;
    isRunBG = true;
    curTime = 0.f;
    // SetSound disables a source while the switch is off, so the music source is enabled again
    // here.
    if (qv::AudioSource* bg = audioSourceBG.get()) bg->SetEnabled(true);
}

void SoundAndAudioManager::SetSound(qv::AudioSource* source) {
    if (!source) {
        qv::Log::Warning("SetSound: no source");
        return;
    }
    // Only the value 1 counts as on. Switching on also starts playback, whereas switching off
    // disables the source.
    if (SoundSwitch() == 1)
        TurnOnSound(source);
    else
        source->SetEnabled(false);
}

void SoundAndAudioManager::TurnOnSound(qv::AudioSource* source) {
    if (!source) return;
    // Enabled first, so that Play acts on an active source.
    source->SetEnabled(true);
    source->Play();
}

void SoundAndAudioManager::SetAudio(qv::AudioSource* source) {
    if (!source) {
        qv::Log::Warning("SetAudio: no source");
        return;
    }
    // Changes only whether the source is enabled; unlike SetSound it starts nothing.
    source->SetEnabled(EffectsSwitch() == 1);
}

// Common end of the effect calls: puts the clip on the source and starts it, or logs why it could
// not. The operation text only names the caller in that line.
void SoundAndAudioManager::PlayOn(qv::AudioSource* source, const qv::AudioClipPtr& clip,
                                  const char* operation) {
    if (!source || !clip) {
        // When both are missing, the line mentions the source only.
        qv::Log::Warning(std::string(operation) + ": " + (source ? "no clip" : "no source") +
                         "; nothing played");
        return;
    }
    source->clip = clip;
    source->Play();
}

void SoundAndAudioManager::SetAudioHuman(qv::AudioSource* source, const qv::AudioClipPtr& clip) {
    // Neither switch is consulted here, so a caller that wants silence has to arrange it on the
    // source.
    PlayOn(source, clip, "SetAudioHuman");
}

void SoundAndAudioManager::SetAudioOther(const qv::AudioClipPtr& clip) {
    // Returns before PlayOn, so a missing clip or source is not logged while effects are off.
    if (EffectsSwitch() == 0) return;
    // Calls without a source of their own share otherSource, and each one replaces the clip set
    // there before.
    PlayOn(otherSource.get(), clip, "SetAudioOther");
}

void SoundAndAudioManager::SetAudioOther(const qv::AudioClipPtr& clip, qv::AudioSource* source) {
    // Same switch as the shorter overload, but the caller supplies the source, which leaves
    // otherSource untouched.
    if (EffectsSwitch() == 0) return;
    PlayOn(source, clip, "SetAudioOther");
}
