/*
 * Gives each test the same starting state by overwriting engine globals that outlive a scene.
 */
#include "support/test_globals.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"

void ResetTestGlobals(uint64_t seed) {
    qv::Time::Reset();
    qv::Random::InitState(seed);
    qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
    qv::Log::SetEcho(false);
    qv::Log::Clear();
    qv::Input::Reset();
    qv::Screen::width = 1280;
    qv::Screen::height = 720;
    // Started only if not already running, so repeated resets keep one audio system.
    if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
    qv::AudioSystem::ClearPlayed();
    qv::Settings::Reset();
    qv::Settings::LoadDefault();
    qv::UrlOpener::Reset();
    qv::UrlOpener::SetLaunchEnabled(false);
}

// Time, random state, the preferences store, the log, screen size and audio are left as they are
// until the next ResetTestGlobals.
void ClearTestGlobals() {
    qv::Input::Reset();
    qv::Settings::Reset();
    qv::UrlOpener::Reset();
}
