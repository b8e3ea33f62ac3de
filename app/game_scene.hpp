#pragma once
// The game scene, built in steps behind the loading screen. The scene stays dormant (its root
// switched off, so nothing wakes) until it is activated; then every object wakes at once.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qv {
class Scene;
}
struct Arena;

// What a scene leaves out: the game builds everything; a test scene may leave pieces out.
struct GameSceneOptions {
    bool sound = true;         // the sound manager (with the music source) and its clips
    bool language = true;      // the localisation manager
    bool matchManager = true;  // the match manager
    bool interface = true;     // the panels from content/ui
    bool menus = true;         // the main menu, settings and two-player panels (needs interface)
    bool noel = true;          // the Christmas event, when the settings have it
    bool daily = true;         // the daily calendar, the missions and their score reward
    bool services = true;      // the service bridge, ads, sharing, tracker, remote configuration
    // The object pool's start-up list (template, count); empty: the game's own.
    std::vector<std::pair<std::string, int>> pools;
};

struct GameSceneBuild {
    std::vector<std::function<void()>> steps;
    // Filled by the arena's step.
    std::shared_ptr<Arena> arena;
};

GameSceneBuild GameSceneBuildSteps(qv::Scene& scene, const GameSceneOptions& options = {});
// Wakes the built scene.
void ActivateGameScene(qv::Scene& scene);
