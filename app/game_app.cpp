#include "app/game_app.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "app/system_locale.hpp"
#include "engine/anim/skeleton_data.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/net/net.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/render/test_pattern.hpp"
#include "engine/render/window_target.hpp"
#include "app/autoplay_player.hpp"
#include "app/autoplay_two_player.hpp"
#include "app/game_scene.hpp"
#include "app/gamepad_fingers.hpp"
#include "core/game_controller.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"
#include "app/loading_scene.hpp"
#include "core/loading_manager.hpp"
#include "core/stepwise_scene_load.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/remote_config.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/url_opener.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "services/frame_capture.hpp"

using namespace qv;

namespace {
constexpr double kHeadlessFrame = 1.0 / 60.0;

// The headless frame. A headless run draws only the frames someone asks to see (a screenshot, a
// share), and many draw none; so the 1280x720 surface is made on the first use, not at start-up
// (making it touches every page of it: about 2.5 ms).
class OnDemandFrame : public RenderTarget {
public:
    OnDemandFrame(int width, int height) : width_(width), height_(height) {}
    int width() const override { return frame_ ? frame_->width() : width_; }
    int height() const override { return frame_ ? frame_->height() : height_; }
    bool valid() const override { return Frame().valid(); }
    void Play(const DrawList& list, Color clear) override { Frame().Play(list, clear); }
    bool ReadPixels(PixelImage& out) override { return Frame().ReadPixels(out); }
    const char* kind() const override { return "software"; }
    bool softEdges() const override { return Frame().softEdges(); }
    void Resize(int width, int height) {
        if (frame_) return frame_->Resize(width, height);
        width_ = std::max(1, width);
        height_ = std::max(1, height);
    }

private:
    SoftwareTarget& Frame() const {
        if (!frame_) frame_ = std::make_unique<SoftwareTarget>(width_, height_);
        return *frame_;
    }
    int width_, height_;
    mutable std::unique_ptr<SoftwareTarget> frame_;
};
}  // namespace

GameApp::GameApp(CommandLine options, RunStats& stats) : options_(std::move(options)), stats_(stats) {}

GameApp::~GameApp() { Shutdown(); }

bool GameApp::Init() {
    // An autoplay run without --profile plays on a fresh profile in memory: it never touches the
    // player's own, and two runs with the same seed are the same run.
    if (options_.autoplay && options_.profileDir.empty()) options_.memoryProfile = true;
    paths_ = AppPaths::Resolve(options_.profileDir);
    if (!paths_.Create()) return false;
    Application::headless = options_.headless;
    Application::persistentDataPath = paths_.profileDir;
    Application::temporaryCachePath = paths_.cacheDir;
    Application::contentPath = paths_.contentDir;
    // The menus' skeletons are read on a worker while the window, the services and the first
    // build steps are made: the game scene's step that needs them finds them read (or waits).
    SkeletonData::PreloadAll();
    Application::quitRequested = false;
    Time::Reset();

    // The seed: given, or drawn once from the system so a plain run differs each time.
    uint64_t seed = options_.seedGiven ? options_.seed : (static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}());
    options_.seed = seed;
    Random::InitState(seed);
    // --date: every calendar check of the run (the loading scene's first-run date too) takes it.
    if (options_.date) {
        const LocalDate day = *options_.date;
        LocalDate::SetClock([day] { return day; });
        Log::Info("today is taken as " + day.ToText().substr(0, 10) + " (--date)");
    }

    if (options_.headless) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    Uint32 flags = SDL_INIT_EVENTS | SDL_INIT_VIDEO | (options_.headless ? 0u : SDL_INIT_GAMECONTROLLER);
    if (SDL_Init(flags) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    sdlUp_ = true;
    Application::systemLanguage = SystemLocale();
    // The sound device opens on a worker while the window is made: each takes about a tenth of a
    // second, and the first call into the sound system waits for it.
    if (!options_.headless) AudioSystem::OpenInBackground();

    if (options_.headless) {
        target_ = std::make_unique<OnDemandFrame>(1280, 720);
    } else {
        WindowOptions wo;
        wo.fullscreen = options_.fullscreen.value_or(false);
        auto w = WindowTarget::Create(wo);
        if (!w) {
            Log::Error("no window could be opened; try --headless");
            return false;
        }
        window_ = w.get();
        target_ = std::move(w);
        FitFrame();
    }
    Screen::width = target_->width();
    Screen::height = target_->height();
    Screen::fullScreen = options_.fullscreen.value_or(false);
    Screen::onSetResolution = [this](int w, int h, bool full) {
        if (window_) {
            window_->SetFullscreen(full);
            if (!full) window_->SetSize(w, h);
            FitFrame();
        } else if (auto* sw = dynamic_cast<OnDemandFrame*>(target_.get())) {
            sw->Resize(w, h);
            Screen::width = w;
            Screen::height = h;
        }
        Screen::fullScreen = full;
    };
    Input::Reset();
    if (window_) FitFrame();
    renderer_ = std::make_unique<Renderer>();
    // A share captures the frame as drawn (headless runs draw it on demand).
    FrameCapture::captureFrame = [this](const std::string& path) { return SaveScreenshot(path); };
    OpenServices();
    if (options_.autoplay) AutoplayPlayer::PrepareProfile();
    if (onServicesReady) onServicesReady();
    StartLoadingScene();

    lastTicks_ = SDL_GetPerformanceCounter();
    running_ = true;
    return true;
}

void GameApp::OpenServices() {
    Settings::LoadDefault();
    if (!options_.settingsFile.empty()) Settings::Merge(options_.settingsFile);
    if (!options_.ads.empty()) Settings::Override("ads.mode", options_.ads);
    UrlOpener::SetLaunchEnabled(!options_.headless);
    if (!options_.headless || !options_.profileDir.empty()) {
        Analytics::Open(Settings::AnalyticsLogPath());
        RemoteConfig::OpenCache();
    }
    RemoteConfig::LoadDefaultsFromSettings();

    std::string db = paths_.profileDir + "/profile.db";
    std::shared_ptr<PrefsStore> store = options_.memoryProfile ? nullptr : OpenSqliteStore(db);
    if (!store) {
        if (!options_.memoryProfile) Log::Error("the profile " + db + " cannot be used; this run keeps its profile in memory only");
        store = PlayerPrefs::MakeMemoryStore();
    }
    PlayerPrefs::SetStore(store);
    if (options_.headless) AudioSystem::Init(true);
}

void GameApp::StartLoadingScene() {
    scene_ = std::make_unique<Scene>();
    scene_->MakeActive();
    LoadingManager* loading = BuildLoadingScene(*scene_);
    loading->loadSceneAsync = [this](int /*buildIndex*/) {
        nextScene_ = std::make_unique<Scene>();
        auto op = std::make_shared<StepwiseSceneLoad>(GameSceneBuildSteps(*nextScene_).steps, [this] { activateNext_ = true; });
        load_ = op;
        return std::shared_ptr<SceneLoadOperation>(op);
    };
}

void GameApp::AdvanceSceneLoad() {
    if (load_) {
        const uint64_t start = SDL_GetPerformanceCounter();
        load_->Advance(1);
        // A window runs more build steps in the same frame while they take less than a frame's
        // time, so the main panel is not held back by a displayed frame per step (the loading
        // bar still moves between frames). Headless runs keep one step per frame: their frame
        // count is part of the run.
        if (!options_.headless && Application::targetFrameRate > 0) {
            const double budget = 1.0 / Application::targetFrameRate;
            const double perTick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
            while (!load_->isDone() && load_->stepsDone() < load_->stepCount() &&
                   static_cast<double>(SDL_GetPerformanceCounter() - start) * perTick < budget)
                load_->Advance(1);
        }
    }
    if (!activateNext_) return;
    activateNext_ = false;
    load_.reset();
    // The loading scene goes first, so the game scene's camera becomes the main one.
    scene_.reset();
    scene_ = std::move(nextScene_);
    ActivateGameScene(*scene_);
    gameSceneActive_ = true;
    observer_.Begin();
    if (!options_.headless && !options_.autoplay) gamepadFingers_ = std::make_unique<GamepadFingers>();
    if (options_.autoplay && options_.twoPlayer) {
        autoplayTwoPlayer_ = std::make_unique<AutoplayTwoPlayer>();
    } else if (options_.autoplay) {
        AutoplayPlayer::Settings as;
        as.levels = options_.levels;
        autoplay_ = std::make_unique<AutoplayPlayer>(as);
    }
    stats_.MarkStartupDone();
}

double GameApp::FrameSeconds() {
    if (options_.headless) return kHeadlessFrame;
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    return std::clamp(dt, 0.0, 0.25);
}

void GameApp::ToggleFullscreen() {
    if (!window_) return;
    bool full = !Screen::fullScreen;
    window_->SetFullscreen(full);
    FitFrame();
    Screen::fullScreen = full;
}

void GameApp::FitFrame() {
    if (!window_) return;
    window_->SetFrameSize(0, 0);
    if (auto r = LoadingManager::LimitedResolution(window_->outputWidth(), window_->outputHeight())) {
        window_->SetFrameSize(r->width, r->height);
        if (window_->width() != window_->outputWidth())
            Log::Info("Render: frame " + std::to_string(window_->width()) + "x" + std::to_string(window_->height()) +
                      " stretched over " + std::to_string(window_->outputWidth()) + "x" +
                      std::to_string(window_->outputHeight()));
    }
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_->window(), &ww, &wh);
    Input::SetWindowSize(ww, wh);
}

void GameApp::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                leaveNow_ = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                // Pads' fingers lift with the window's focus, like the mouse's.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && gamepadFingers_) gamepadFingers_->ReleaseAll();
                if (window_ && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
                    FitFrame();
                break;
            default:
                break;
        }
        Input::HandleEvent(e);
    }
}

void GameApp::Back() {
    // Esc is "back": it closes the topmost open panel as that panel's own close button does (out of
    // the settings, off the reward panel, the rating prompt, the new-weapon panel, the video ladder's,
    // the calendar's and the missions' panels, the black list and its completion, the stores), goes
    // into and out of a campaign match's pause and out of a two-player match; only from the bare main
    // panel, or before the game scene runs, it leaves the game.
    UIManager* ui = UIManager::instance;
    GameController* gc = GameController::instance;
    if (!gameSceneActive_ || !ui || !gc) {
        Application::Quit();
        leaveNow_ = true;
        return;
    }
    if (UIManager::IsShown(ui->settingPanel)) {
        ui->PressedBackBtnSettingPanel();
    } else if (ui->BackKeyRewardPanel()) {
        // The coins were stored when earned; the counter counts up to them now.
    } else if (ui->BackKeyRatePanel()) {
    } else if (ui->BackKeyNewWeapon()) {
        // Over a store, the ladder, the completion panel or a match's end: that stays.
    } else if (ui->BackKeyWatchAdsBonus()) {
        // One of the ladder's panels was closed; the menu under it stays.
    } else if (DailyBonusManager* daily = DailyBonusManager::instance; daily && daily->BackKeyDaily()) {
    } else if (ui->BackKeyBlackList()) {
    } else if (ui->BackKeyBowStore()) {
    } else if (ui->BackKeyOutfitStore()) {
    } else if (ui->isPause) {
        ui->PressedResumeBtnPausePanel();
    } else if (ui->CanPause()) {
        ui->PressedPauseBtnModeCampain();
    } else if (gc->stateGame == StateGame::RunningGame && gc->modePlay == Mode::PvP) {
        ui->PressedBackBtnMode2Player();
    } else if (gc->stateGame == StateGame::StartGame && UIManager::IsShown(ui->mainPanel)) {
        Application::Quit();
        leaveNow_ = true;
    }
}

void GameApp::RenderNow() {
    if (target_ && scene_) renderer_->Render(*scene_, *target_);
}

bool GameApp::SaveScreenshot(const std::string& path) {
    RenderNow();
    bool ok = target_ && target_->Screenshot(path);
    if (ok) Log::Info("screenshot written to " + path);
    return ok;
}

bool GameApp::Step() {
    if (!running_) return false;
    stats_.BeginFrame();
    uint64_t frameStart = SDL_GetPerformanceCounter();
    PollEvents();
    if (autoplay_) {
        autoplay_->BeforeFrame();
        if (autoplay_->done()) Application::Quit();
    }
    // A two-player match plays until its end panel, or until --seconds.
    if (autoplayTwoPlayer_) {
        autoplayTwoPlayer_->BeforeFrame();
        if (autoplayTwoPlayer_->matchEnded() && options_.seconds <= 0) Application::Quit();
    }
    Input::BeginFrame();
    // Pads play fingers (their touches show from the next frame), when a person plays.
    if (gamepadFingers_) gamepadFingers_->Update();
    if (Input::GetKeyDown(SDL_SCANCODE_ESCAPE) && !options_.autoplay) Back();
    // The player leaves (Esc on the main panel, the window closed): at once, without drawing and
    // pacing one more frame.
    if (leaveNow_) {
        running_ = false;
        return false;
    }
    Net::Poll();

    double dt = FrameSeconds();
    if (options_.headless) {
        Time::realtimeSinceStartup += dt;
    } else {
        Time::realtimeSinceStartup = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    }
    bool wantShot = !options_.screenshotFile.empty() && !screenshotTaken_ &&
                    Time::time + dt + 1e-6 >= options_.screenshotAfter;
    scene_->Frame(static_cast<float>(dt), [&] {
        // Headless runs draw only the frames someone asked to see.
        if (!options_.headless || wantShot) RenderNow();
    });
    if (gameSceneActive_) observer_.Frame(*scene_);
    AdvanceSceneLoad();
    if (wantShot) {
        screenshotTaken_ = true;
        if (!target_->Screenshot(options_.screenshotFile)) {
            Log::Error("could not write the screenshot " + options_.screenshotFile);
            outputFailed_ = true;
        } else {
            Log::Info("screenshot written to " + options_.screenshotFile);
        }
    }
    if (window_) window_->Present();
    stats_.EndFrame();

    if (options_.seconds > 0 && Time::time + 1e-6 >= options_.seconds) Application::Quit();
    if (Application::quitRequested) running_ = false;

    // A window paces itself to the target frame rate. So does a headless run while a web request
    // is on its way: a download then takes as much game time as it would on screen, instead of
    // finishing after the run (a run that asks for nothing keeps its full speed).
    if ((!options_.headless || Net::PendingCount() > 0) && Application::targetFrameRate > 0) {
        double budget = 1.0 / Application::targetFrameRate;
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
    }
    return running_;
}

int GameApp::Run() {
    if (!Init()) return 1;
    while (Step()) {
    }
    Shutdown();
    // A run asked to leave a file behind fails when the file is not there.
    return outputFailed_ ? 1 : 0;
}

RunReport GameApp::BuildReport() const {
    RunReport r;
    r.seed = options_.seed;
    r.twoPlayer = options_.twoPlayer;
    observer_.Finish(r);
    if (autoplay_) autoplay_->Fill(r, scene_.get());
    if (autoplayTwoPlayer_) autoplayTwoPlayer_->Fill(r);
    return r;
}

void GameApp::Shutdown() {
    if (!options_.reportFile.empty() && !reportWritten_ && sdlUp_) {
        reportWritten_ = true;
        if (BuildReport().Write(options_.reportFile, stats_))
            Log::Info("report written to " + options_.reportFile);
        else
            outputFailed_ = true;
    }
    if (!options_.screenshotFile.empty() && !screenshotTaken_ && sdlUp_) {
        screenshotTaken_ = true;
        Log::Error("the run ended at " + std::to_string(Time::timeAsDouble) + " s, before the screenshot at --after " +
                   std::to_string(options_.screenshotAfter) + " s; nothing written to " + options_.screenshotFile);
        outputFailed_ = true;
    }
    running_ = false;
    FrameCapture::captureFrame = nullptr;
    if (options_.date) LocalDate::SetClock(nullptr);
    autoplay_.reset();
    autoplayTwoPlayer_.reset();
    if (gamepadFingers_) gamepadFingers_->ReleaseAll();
    gamepadFingers_.reset();
    load_.reset();
    nextScene_.reset();
    scene_.reset();
    Analytics::Close();
    SkeletonData::WaitForPreload();
    // A clean quit: every change is in the profile file before the process ends.
    PlayerPrefs::SaveForExit();
    AudioSystem::Shutdown();
    renderer_.reset();
    target_.reset();
    window_ = nullptr;
    Net::Shutdown();
    if (sdlUp_) {
        Input::Reset();
        SDL_Quit();
        sdlUp_ = false;
    }
}
