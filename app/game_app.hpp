#pragma once
// The running program: SDL, the window or the headless frame, the scenes and the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/app_paths.hpp"
#include "app/command_line.hpp"
#include "app/run_observer.hpp"
#include "app/run_report.hpp"
#include "app/run_stats.hpp"

namespace qv {
class Scene;
class RenderTarget;
class Renderer;
class WindowTarget;
}  // namespace qv

class StepwiseSceneLoad;
class AutoplayPlayer;
class GamepadFingers;
class AutoplayTwoPlayer;

class GameApp {
public:
    GameApp(CommandLine options, RunStats& stats);
    ~GameApp();
    // Runs until quit; returns the process exit code (1 when a report or screenshot asked for
    // could not be written).
    int Run();

    // For the harness: set up without a loop, step frames one by one.
    bool Init();
    // One frame; false once the run should end.
    bool Step();
    void Shutdown();

    qv::Scene* scene() const { return scene_.get(); }
    // True once the game scene runs (the loading scene is gone).
    bool inGameScene() const { return gameSceneActive_; }
    // Runs after the profile store is open and before the loading scene is built (the harness
    // fills a test profile here).
    std::function<void()> onServicesReady;
    // The summary of the run so far (written to --report FILE when the run ends).
    RunReport BuildReport() const;
    const AppPaths& paths() const { return paths_; }
    const CommandLine& options() const { return options_; }
    // Draws the current frame into the target now (headless: only when asked).
    void RenderNow();
    bool SaveScreenshot(const std::string& path);

private:
    void OpenServices();
    void StartLoadingScene();
    // Runs the game scene's build steps: one a frame headless, several a frame in a window.
    void AdvanceSceneLoad();
    void PollEvents();
    void Back();
    void ToggleFullscreen();
    // The window's frame after any change of its size: 720 lines once the window is wider than
    // 1280 pixels (the loading scene's rule), stretched over the window; pointer points follow.
    void FitFrame();
    double FrameSeconds();

    CommandLine options_;
    RunStats& stats_;
    AppPaths paths_;
    bool sdlUp_ = false;
    bool running_ = false;
    bool screenshotTaken_ = false;
    bool leaveNow_ = false;  // the player asked to leave: no more frames
    std::unique_ptr<qv::RenderTarget> target_;
    qv::WindowTarget* window_ = nullptr;
    std::unique_ptr<qv::Renderer> renderer_;
    std::unique_ptr<qv::Scene> scene_;
    std::unique_ptr<qv::Scene> nextScene_;
    std::shared_ptr<StepwiseSceneLoad> load_;
    bool activateNext_ = false;
    bool gameSceneActive_ = false;
    bool reportWritten_ = false;
    bool outputFailed_ = false;  // a report or screenshot asked for was not written
    RunObserver observer_;
    std::unique_ptr<AutoplayPlayer> autoplay_;
    std::unique_ptr<GamepadFingers> gamepadFingers_;
    std::unique_ptr<AutoplayTwoPlayer> autoplayTwoPlayer_;
    uint64_t lastTicks_ = 0;
    double wallStart_ = 0;
};
