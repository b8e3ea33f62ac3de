#pragma once
// The campaign scene as the game carries it, with the interface built from content/ui: the
// arena, the game state and sound on an in-memory profile, the texts, the service bridge with the
// ads manager and its video overlay, the object pool, the match manager and UIManager::Build.
// Tests step frames, press buttons by path and render the frame to a PNG to look at it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>
#include <functional>
#include <memory>
#include <string>

#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/platform/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/arena.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/manager_ads.hpp"
#include "services/video_overlay.hpp"

class UIScene {
public:
    static constexpr float kFrame = 1.f / 60.f;

    struct Setup {
        uint64_t seed = 11;
        int level = 1;
        int isPlayTutorial = 1;
        int control = 0;
        int gold = 0;
        int language = 0;
        const char* adsMode = "instant";  // instant | video | no-fill
        bool withManager = true;
        std::function<void()> profile;    // more keys before the game state loads
    };

    std::unique_ptr<qv::Scene> scene;
    Arena arena;
    qv::Ref<GameController> gc;
    qv::Ref<UIManager> ui;
    qv::Ref<Manager> manager;
    qv::Ref<BridgeController> bridge;
    qv::Ref<ManagerAds> ads;
    qv::Ref<VideoOverlay> overlay;

    UIScene() : UIScene(Setup{}) {}
    explicit UIScene(const Setup& setup) {
        qv::Time::Reset();
        qv::Random::InitState(setup.seed);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Input::Reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        qv::AudioSystem::ClearPlayed();
        qv::Settings::Reset();
        qv::Settings::LoadDefault();
        qv::Settings::Override("ads.mode", setup.adsMode);
        qv::Settings::Override("ads.loadDelaySeconds", "0.2");
        qv::Settings::Override("ads.videoSeconds", "2");
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, setup.level);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, setup.isPlayTutorial);
        qv::PlayerPrefs::SetInt(GamePlayVariable::control, setup.control);
        qv::PlayerPrefs::SetInt(GamePlayVariable::gold, setup.gold);
        qv::PlayerPrefs::SetInt(GamePlayVariable::language, setup.language);
        qv::PlayerPrefs::SetInt(GamePlayVariable::audio, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        if (setup.profile) setup.profile();

        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        scene->AddSystem<qv::PhysicsWorld>();
        scene->AddSystem<qv::TweenRunner>();
        qv::Node* cam = scene->CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<qv::Camera>()->orthographicSize = 10.f;
        scene->CreateNode("EventSystem")->AddComponent<qv::UIEventSystem>();

        qv::Node* state = scene->CreateNode("GameController");
        state->SetActive(false);
        state->AddComponent<qv::AudioSource>();
        state->AddComponent<SoundAndAudioManager>();
        auto* g = state->AddComponent<GameController>();
        g->LoadAuthoredContent();
        gc = g;
        scene->CreateNode("LanguageManager", state)->AddComponent<LanguageManager>();
        qv::Node* services = scene->CreateNode("Services", state);
        bridge = services->AddComponent<BridgeController>();
        ads = services->AddComponent<ManagerAds>();
        overlay = scene->CreateNode("VideoOverlay", state)->AddComponent<VideoOverlay>();
        CombatTemplates::RegisterAll();

        qv::Node* poolNode = scene->CreateNode("ObjectPool", state);
        poolNode->AddComponent<qv::ObjectPool>()->startupPools = {{CombatTemplates::ArrowTemplateName(0), 8},
                                                                  {CombatTemplates::healthBar, 4},
                                                                  {CombatTemplates::hintFire, 40},
                                                                  {CombatTemplates::coinEffect, 8}};
        scene->CreateNode("UpgradeManager", state)->AddComponent<UpgradeManager>();

        arena = BuildArena(*scene);
        ui = UIManager::Build(*scene, &arena);
        if (setup.withManager)
            manager = BuildMatchManager(*scene, arena.characterTF.get(), arena.poolTF.get(), arena.barrier.get());
        state->SetActive(true);
        Step(1);  // every Start: the profile is loaded, the texts filled
        StepSeconds(0.25f);  // the first video loads
        gc->stateGame = StateGame::StartGame;
    }
    ~UIScene() {
        qv::Input::Reset();
        scene.reset();
        qv::Settings::Reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            qv::Input::BeginFrame();
            scene->Frame(kFrame);
        }
    }
    void StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }
    // Frames until the condition holds; false after `seconds`.
    bool StepUntil(const std::function<bool()>& condition, float seconds = 10.f) {
        for (int n = 0; n <= static_cast<int>(seconds / kFrame); ++n) {
            if (condition()) return true;
            Step();
        }
        return false;
    }

    // The level started as the main menu's campaign button starts it.
    void StartLevel() {
        UIManager::SetShown(ui->mainPanel, false);
        UIManager::SetShown(ui->modeCampainPanel, true);
        if (manager) manager->OnStartGameModeCampain();
        ui->OnStartModeCampain();
        gc->stateGame = StateGame::RunningGame;
    }

    qv::Node* Find(const std::string& path) const {
        qv::Node* root = ui ? ui->node() : nullptr;
        return root ? qv::UILayout::Find(root, path) : nullptr;
    }
    template <class T>
    T* Get(const std::string& path) const {
        qv::Node* n = Find(path);
        return n ? n->GetComponent<T>() : nullptr;
    }
    std::string TextAt(const std::string& path) const {
        auto* t = Get<qv::Text>(path);
        return t ? t->text : std::string("<missing ") + path + ">";
    }
    static bool Shown(const qv::Node* n) { return n && n->activeInHierarchy(); }
    bool Shown(const std::string& path) const { return Shown(Find(path)); }

    // A press and release of a shown button, as a finger would (down, up over it).
    bool Press(const std::string& path) {
        auto* b = Get<qv::Button>(path);
        if (!b || !Shown(b->node())) {
            ADD_FAILURE() << "no shown button " << path;
            return false;
        }
        if (!b->IsInteractable()) return false;
        b->onDown.Invoke();
        b->onUp.Invoke();
        b->onClick.Invoke();
        return true;
    }

    // A finger down and up on an element's centre, as the player taps it (raycasts, faded
    // buttons and all).
    void Tap(const std::string& path, int finger = 900) {
        auto* r = Get<qv::UIRect>(path);
        ASSERT_NE(r, nullptr) << path;
        const qv::Vec2 p = r->screenCenter();
        qv::Input::InjectTouchDown(finger, p);
        Step();
        qv::Input::InjectTouchUp(finger, p);
        Step();
    }

    // The numbers a text showed, one per change, while `frames` frames ran.
    std::vector<int> WatchNumber(qv::Text* t, int frames) {
        std::vector<int> seen;
        std::string last = t ? t->text : "";
        for (int i = 0; i < frames; ++i) {
            Step();
            if (t && t->text != last) {
                last = t->text;
                seen.push_back(std::atoi(last.c_str()));
            }
        }
        return seen;
    }

    // Renders the frame as the player would see it and writes it (tests that look at panels).
    bool Screenshot(const std::string& path) {
        qv::SoftwareTarget target(1280, 720);
        if (!target.valid()) return false;
        qv::Renderer r;
        r.Render(*scene, target);
        return target.Screenshot(path);
    }

    PlayerController* player() const { return manager ? manager->player1.get() : nullptr; }
    EnemyController* FirstEnemy() const {
        qv::Node* chars = arena.characterTF.get();
        if (!chars) return nullptr;
        for (const auto& c : chars->children())
            if (auto* e = c->GetComponent<EnemyController>()) return e;
        return nullptr;
    }
};
