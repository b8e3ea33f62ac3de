#pragma once
// The loading scene: the loading manager and the picture of its fill bar.
namespace qv {
class Scene;
}
class LoadingManager;

// Builds the scene's objects (camera, loading manager, canvas with the fill bar); returns the manager.
LoadingManager* BuildLoadingScene(qv::Scene& scene);
