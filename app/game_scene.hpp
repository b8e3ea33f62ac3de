#pragma once
// The game scene, built in steps behind the loading screen. The scene stays dormant (its root
// switched off, so nothing wakes) until it is activated; then every object wakes at once.
#include <functional>
#include <vector>

namespace qv {
class Scene;
}

std::vector<std::function<void()>> GameSceneBuildSteps(qv::Scene& scene);
// Wakes the built scene.
void ActivateGameScene(qv::Scene& scene);
