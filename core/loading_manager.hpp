#pragma once
// The loading scene: fixes the frame rate and the screen resolution, writes the first-run
// defaults of the profile once, and loads the game scene behind a fill bar.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/execution_order.hpp"
#include "core/scene_load_operation.hpp"
#include "engine/core/behaviour.hpp"

struct Resolution {
    int width = 0;
    int height = 0;
    bool operator==(const Resolution&) const = default;
};

class LoadingManager : public qv::Behaviour {
  public:
    static inline LoadingManager* instance = nullptr;

    // Fill of the loading bar, 0 to 1; the loading screen's picture binds to it.
    float loadingImg = 0.f;

    // Begins loading the scene with the given build index (1 is the game scene); set by the app.
    std::function<std::shared_ptr<SceneLoadOperation>(int)> loadSceneAsync;

    int ExecutionOrder() const override { return ExecutionOrder::LoadingManager; }
    // Frame rate, resolution limit, first-run defaults.
    void Awake() override;
    // Loads the game scene.
    void Start() override;
    void OnDestroy() override;

    // Starts the loading routine for the scene with that build index.
    void LoadLevel(int scene);
    // The operation being followed (null before LoadLevel).
    const std::shared_ptr<SceneLoadOperation>& operation() const { return operation_; }

    // Wider than 1280 pixels: 720 lines, the width keeping the aspect (halves to even). Null when
    // the screen is left alone (or its size makes no sense).
    static std::optional<Resolution> LimitedResolution(int screenWidth, int screenHeight);
    // TypeLanguage value for a locale name ("ru", "ru_RU.UTF-8", "de-AT", "C", ...).
    static int LanguageFromLocale(std::string_view locale);
    // Writes the first-run defaults unless "IsFirstPlay" is already set; true when it wrote them.
    static bool RunFirstStartDefaults();

  private:
    qv::Routine LoadingRoutine(int scene);
    std::shared_ptr<SceneLoadOperation> operation_;
};
