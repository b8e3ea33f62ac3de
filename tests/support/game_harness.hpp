#pragma once
// The whole game, headless, on an in-memory profile: a test steps frames or seconds, touches and
// drags at screen points, taps interface elements by path, finds nodes, and reads the log and
// the sounds played.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.hpp"
#include "app/run_stats.hpp"
#include "engine/core/math.hpp"

namespace qv {
class Node;
class Scene;
}  // namespace qv

class GameHarness {
public:
    struct Options {
        uint64_t seed = 1;
        // Runs on the empty profile before the game starts (set keys with PlayerPrefs here).
        std::function<void()> profile;
        // Frame time; the app's headless default is 1/60 s.
        int maxLoadingFrames = 600;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // False when the game did not reach its game scene.
    bool started() const { return started_; }
    qv::Scene& scene() const;
    GameApp& app() { return *app_; }

    void StepFrames(int frames);
    // Steps whole 1/60 s frames until at least `seconds` of game time passed.
    void StepSeconds(float seconds);
    // Steps until the condition holds or the time runs out; true when it held.
    bool StepUntil(const std::function<bool()>& condition, float maxSeconds = 30.f);

    // Screen points: pixels, origin bottom-left, y up (1280 x 720 headless).
    void TouchDown(qv::Vec2 point, int finger = 100);
    void TouchMove(qv::Vec2 point, int finger = 100);
    void TouchUp(qv::Vec2 point, int finger = 100);
    // Down at `from`, moves over `frames` frames to `to`, up there (one frame each step).
    void Drag(qv::Vec2 from, qv::Vec2 to, int frames = 10, int finger = 100);
    // Presses and releases the interface element at the path (from the scene root, or a node
    // name found anywhere); false (with a test failure message) when it is missing or hidden.
    bool Tap(const std::string& path);
    // The screen point at the centre of an interface element; (-1, -1) when missing.
    qv::Vec2 ScreenCenterOf(const std::string& path) const;

    qv::Node* Find(const std::string& path) const;
    static bool LogContains(const std::string& fragment);
    static std::vector<std::string> LogLines();
    // Plays of a clip since the harness started (or since ClearSounds).
    static int SoundCount(const std::string& clip);
    static void ClearSounds();

private:
    std::unique_ptr<RunStats> stats_;
    std::unique_ptr<GameApp> app_;
    bool started_ = false;
    std::string tempDir_;
};
