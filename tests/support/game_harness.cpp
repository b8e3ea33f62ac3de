/*
 * Runs the whole game without a window or sound device and lets a test drive it frame by frame.
 * The constructor prepares a temporary folder, starts the app and steps it through loading until
 * the game scene is active; a failed start is reported and leaves started() false. Touches are
 * injected into the input and followed by one app step, so every gesture costs game time. The log
 * and the played sounds are static engine state, cleared at each start.
 */
#include "support/game_harness.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_rect.hpp"

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) {
    // SDL reads these when it initialises, so they must be set before the app exists.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CommandLine cl;
    cl.headless = true;
    cl.seed = options.seed;
    cl.seedGiven = true;
    cl.memoryProfile = true;
    // Files the game writes (screenshots, analytics) go to a private folder.
    char tmpl[] = "/tmp/quiver-harness-XXXXXX";
    // mkdtemp fills in the X characters in place and returns the same buffer, or null on failure.
    // In that case tempDir_ stays empty and the destructor removes nothing.
    if (const char* dir = mkdtemp(tmpl)) cl.profileDir = tempDir_ = dir;
    stats_ = std::make_unique<RunStats>();
    app_ = std::make_unique<GameApp>(cl, *stats_);
    // Has to be set before Init, so that the profile keys are written before the game reads them.
    app_->onServicesReady = options.profile;
    qv::Log::Clear();
    qv::AudioSystem::ClearPlayed();
    if (!app_->Init()) {
        // ADD_FAILURE is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        ADD_FAILURE() << "the game did not start headless";
        return;
    }
    for (int i = 0; i < options.maxLoadingFrames && !app_->inGameScene(); ++i) app_->Step();
    started_ = app_->inGameScene();
    if (!started_) {
        ADD_FAILURE() << "the game scene was not activated";
        return;
    }
    app_->Step();  // the game scene's first frame: every Start has run

}

GameHarness::~GameHarness() {
    if (app_) app_->Shutdown();
    app_.reset();
    // The private folder goes with the harness.
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    if (!tempDir_.empty()) std::filesystem::remove_all(tempDir_, ec);
}

qv::Scene& GameHarness::scene() const { return *app_->scene(); }

void GameHarness::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) app_->Step();
}

void GameHarness::StepSeconds(float seconds) {
    // Summed frame times can end a hair below the target. The small allowance keeps that from
    // costing a frame more.
    float end = qv::Time::time + seconds - 1e-5f;
    while (qv::Time::time < end) app_->Step();
}

bool GameHarness::StepUntil(const std::function<bool()>& condition, float maxSeconds) {
    float end = qv::Time::time + maxSeconds;
    // The condition is tested before the first frame and again after the last, so one that already
    // holds costs no time.
    while (!condition()) {
        if (qv::Time::time >= end) return false;
        app_->Step();
    }
    return true;
}

void GameHarness::TouchDown(qv::Vec2 point, int finger) {
    qv::Input::InjectTouchDown(finger, point);
    app_->Step();
}

void GameHarness::TouchMove(qv::Vec2 point, int finger) {
    qv::Input::InjectTouchMove(finger, point);
    app_->Step();
}

void GameHarness::TouchUp(qv::Vec2 point, int finger) {
    qv::Input::InjectTouchUp(finger, point);
    app_->Step();
}

void GameHarness::Drag(qv::Vec2 from, qv::Vec2 to, int frames, int finger) {
    TouchDown(from, finger);
    // With 10 frames the moves land at 0.1, 0.2 and so on up to 1.0 of the way, so the finger is
    // already at the end point when it lifts. The whole drag takes 12 frames.
    for (int i = 1; i <= frames; ++i) TouchMove(qv::Vec2::Lerp(from, to, static_cast<float>(i) / frames), finger);
    TouchUp(to, finger);
}

qv::Node* GameHarness::Find(const std::string& path) const {
    if (!app_ || !app_->scene()) return nullptr;
    // An exact path wins; the search by name through the whole tree is only the fallback.
    if (qv::Node* n = app_->scene()->Find(path)) return n;
    return app_->scene()->FindDeep(path);
}

qv::Vec2 GameHarness::ScreenCenterOf(const std::string& path) const {
    qv::Node* n = Find(path);
    if (!n) return {-1, -1};
    auto* rect = n->GetComponent<qv::UIRect>();
    if (!rect) return {-1, -1};
    return rect->screenCenter();
}

bool GameHarness::Tap(const std::string& path) {
    qv::Node* n = Find(path);
    if (!n || !n->activeInHierarchy()) {
        ADD_FAILURE() << "no visible interface element at " << path;
        return false;
    }
    qv::Vec2 c = ScreenCenterOf(path);
    if (c.x < 0) {
        ADD_FAILURE() << path << " is not an interface element";
        return false;
    }
    TouchDown(c);
    TouchUp(c);
    return true;
}

bool GameHarness::LogContains(const std::string& fragment) { return qv::Log::Contains(fragment); }
std::vector<std::string> GameHarness::LogLines() { return qv::Log::Lines(); }
int GameHarness::SoundCount(const std::string& clip) { return qv::AudioSystem::CountPlayed(clip); }
void GameHarness::ClearSounds() { qv::AudioSystem::ClearPlayed(); }
