#pragma once
// The game scene's sound: the background music cycle (a tune for 36 s, silence for 10 s, a new
// tune each time) on its own source, the table of clips, and the operations every other part
// plays sounds through, respecting the two switches: GameController::sound governs the music
// source, GameController::music every other sound.
#include <string>

#include "core/execution_order.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class AudioSource;
class AudioClipLibrary;
}  // namespace qv

class SoundAndAudioManager : public qv::Behaviour {
  public:
    static inline SoundAndAudioManager* instance = nullptr;
    static constexpr float kMusicPeriod = 36.f;
    static constexpr float kSilencePeriod = 10.f;

    qv::Ref<qv::AudioSource> audioSourceBG;  // the manager's own source, taken when it is created
    float curTime = 0.f;                     // seconds into the current music or silence period
    bool isRunBG = true;                     // a music period (else a silence period)
    qv::Ref<qv::AudioSource> otherSource;    // the interface's source, set by the interface

    qv::AudioClipPtr bgNoel, bg1, bg2, headshot, trungnguoi, trungGo, dead, arrowExplosion, fire, coinAdd,
        spin, ice, attackShield, useShield, heal, clickButton, clickButtonInfoScroll, openBox, dongDau,
        scroll, blackListComplete, endGameWin, endGameDraw, endGameLose, upgrade, keoCung, fireGrowSmall;

    int ExecutionOrder() const override { return ExecutionOrder::SoundAndAudioManager; }
    // Becomes the instance, takes its own source and fills every clip field still empty from
    // the shared clip library (which it loads from content/sounds when still empty).
    void Awake() override;
    // One frame of the music cycle.
    void Update() override;
    void OnDestroy() override;

    // Music source: enabled and played when sound is on, else disabled.
    void SetSound(qv::AudioSource* source);
    void TurnOnSound(qv::AudioSource* source);
    // A fighter's own source: enabled when effects are on, else disabled.
    void SetAudio(qv::AudioSource* source);
    // Plays the clip on a fighter's source (heard only if SetAudio enabled it).
    void SetAudioHuman(qv::AudioSource* source, const qv::AudioClipPtr& clip);
    // With effects on: the clip on the interface's source, or on the given one.
    void SetAudioOther(const qv::AudioClipPtr& clip);
    void SetAudioOther(const qv::AudioClipPtr& clip, qv::AudioSource* source);

    // What the match starts and the way back to the menu do with sound on: a music period
    // begins at the next frame, with the tune that suits the game state then.
    void RestartMusicCycle();

    // Every clip field from the library by its own name ("bgNoel", "keoCung", ...); fields
    // already set are kept. Returns how many of the 27 are set afterwards.
    int AssignClips(const qv::AudioClipLibrary& library);
    // Makes the shared library's clips from content/sounds unless it has some already; a loading
    // step can call it so the game scene's first frame does not synthesise. Returns the clip count.
    static int PreloadClips();
    // The 27 clip names, in the field order above.
    static const char* const* ClipNames();
    static constexpr int kClipCount = 27;
    qv::AudioClipPtr* ClipField(int index);

  private:
    static void PlayOn(qv::AudioSource* source, const qv::AudioClipPtr& clip, const char* operation);
};
