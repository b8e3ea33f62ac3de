#include "app/game_scene.hpp"

#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/test_pattern.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/ui/ui_event_system.hpp"

using namespace qv;

std::vector<std::function<void()>> GameSceneBuildSteps(Scene& scene) {
    scene.root()->SetActive(false);
    std::vector<std::function<void()>> steps;
    steps.push_back([&scene] {
        scene.AddSystem<PhysicsWorld>();
        scene.AddSystem<TweenRunner>();
        Node* cam = scene.CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->localPosition = {0, 0, -10};
        cam->AddComponent<Camera>()->orthographicSize = 10.f;
        scene.CreateNode("EventSystem")->AddComponent<UIEventSystem>();
    });
    steps.push_back([&scene] {
        // The game state, its own audio source (the music) and the sound manager share a node.
        Node* n = scene.CreateNode("GameController");
        n->AddComponent<AudioSource>();
        n->AddComponent<SoundAndAudioManager>();
        n->AddComponent<GameController>()->LoadAuthoredContent();
    });
    // The sound clips are made here, behind the loading bar, not on the activation frame.
    steps.push_back([] { SoundAndAudioManager::PreloadClips(); });
    steps.push_back([&scene] { scene.CreateNode("ObjectPool")->AddComponent<ObjectPool>(); });
    // Until the arena is built, the engine's own pattern shows that drawing works.
    steps.push_back([&scene] { EngineTestPattern(scene); });
    return steps;
}

void ActivateGameScene(Scene& scene) {
    scene.MakeActive();
    scene.root()->SetActive(true);
}
