#pragma once
// The game scene as the game opens it, on the main menu: the arena, the game state and sound on
// an in-memory profile, the texts, the upgrade record, the service bridge with its pages and the
// video overlay, the object pool, the match manager, the interface with the menus. Tests press
// buttons by path, step frames and physics steps, and render the frame to look at it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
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
#include "engine/platform/url_opener.hpp"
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
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/face_book.hpp"
#include "services/manager_ads.hpp"
#include "services/video_overlay.hpp"

class MenuScene {
public:
    static constexpr float kFrame = 1.f / 60.f;

    struct Setup {
        uint64_t seed = 5;
        int level = 1;
        int control = 0;
        int gold = 0;
        int language = 0;
        int sound = 1;
        // More keys before the game state loads its profile.
        std::function<void()> profile;
    };

    std::unique_ptr<qv::Scene> scene;
    Arena arena;
    qv::Ref<GameController> gc;
    qv::Ref<UIManager> ui;
    qv::Ref<Manager> manager;

    MenuScene() : MenuScene(Setup{}) {}
    explicit MenuScene(const Setup& setup) {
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
        qv::Settings::Override("ads.mode", "instant");
        qv::UrlOpener::Reset();
        qv::UrlOpener::SetLaunchEnabled(false);
        // A profile past its first run: the tutorial is done, the first-run defaults are written.
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, setup.level);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::control, setup.control);
        qv::PlayerPrefs::SetInt(GamePlayVariable::gold, setup.gold);
        qv::PlayerPrefs::SetInt(GamePlayVariable::language, setup.language);
        qv::PlayerPrefs::SetInt(GamePlayVariable::sound, setup.sound);
        qv::PlayerPrefs::SetInt(GamePlayVariable::audio, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::timeOfGift, 5);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        if (setup.profile) setup.profile();

        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        scene->root()->SetActive(false);
        scene->AddSystem<qv::PhysicsWorld>();
        scene->AddSystem<qv::TweenRunner>();
        qv::Node* cam = scene->CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<qv::Camera>()->orthographicSize = 10.f;
        scene->CreateNode("EventSystem")->AddComponent<qv::UIEventSystem>();

        qv::Node* state = scene->CreateNode("GameController");
        state->AddComponent<qv::AudioSource>();
        state->AddComponent<SoundAndAudioManager>();
        auto* g = state->AddComponent<GameController>();
        g->LoadAuthoredContent();
        gc = g;
        scene->CreateNode("LanguageManager")->AddComponent<LanguageManager>();
        scene->CreateNode("UpgradeManager")->AddComponent<UpgradeManager>();
        CombatTemplates::RegisterAll();
        scene->CreateNode("ObjectPool")->AddComponent<qv::ObjectPool>()->startupPools = {
            {CombatTemplates::ArrowTemplateName(0), 8}, {CombatTemplates::healthBar, 4},
            {CombatTemplates::hintFire, 40},            {CombatTemplates::coinEffect, 6}};
        arena = BuildArena(*scene);
        manager = BuildMatchManager(*scene, arena.characterTF.get(), arena.poolTF.get(), arena.barrier.get());
        ui = UIManager::Build(*scene, &arena);
        ui->BuildMenus(&arena);
        qv::Node* services = scene->CreateNode("Services");
        services->AddComponent<BridgeController>();
        services->AddComponent<ManagerAds>();
        services->AddComponent<FaceBook>();
        scene->CreateNode("VideoOverlay")->AddComponent<VideoOverlay>();

        scene->root()->SetActive(true);
        Step(1);  // every Start: the profile is loaded, the menu set up
    }
    ~MenuScene() {
        qv::Input::Reset();
        scene.reset();
        qv::Settings::Reset();
        qv::UrlOpener::Reset();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            qv::Input::BeginFrame();
            scene->Frame(kFrame);
        }
    }
    void StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }
    bool StepUntil(const std::function<bool()>& condition, float seconds = 10.f) {
        for (int n = 0; n <= static_cast<int>(seconds / kFrame); ++n) {
            if (condition()) return true;
            Step();
        }
        return false;
    }
    // Physics steps alone, as the frame loop runs them (the gift counts in these).
    void FixedSteps(int steps) {
        for (int i = 0; i < steps; ++i) ui->FixedUpdate();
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

    // A finger down and up on an element's centre, as the player taps it: the raycast decides
    // what takes the touch, so a hidden, covered or untouchable button does nothing.
    void Tap(const std::string& path, int finger = 950) {
        auto* r = Get<qv::UIRect>(path);
        ASSERT_NE(r, nullptr) << path;
        const qv::Vec2 p = r->screenCenter();
        qv::Input::InjectTouchDown(finger, p);
        Step();
        qv::Input::InjectTouchUp(finger, p);
        Step();
    }

    // The centre of an element in screen pixels (x from the left).
    float ScreenX(const qv::Node* n) const {
        auto* r = n ? n->GetComponent<qv::UIRect>() : nullptr;
        return r ? r->screenCenter().x : -1.f;
    }

    bool Screenshot(const std::string& path) {
        qv::SoftwareTarget target(1280, 720);
        if (!target.valid()) return false;
        qv::Renderer r;
        r.Render(*scene, target);
        return target.Screenshot(path);
    }

    static constexpr const char* kMain = "MainMenuCanvas/mainPanel/";
    static constexpr const char* kSettings = "SettingsCanvas/settingPanel/Card/";
    static constexpr const char* kTwoPlayer = "TwoPlayerCanvas/";
    static std::string Main(const std::string& p) { return kMain + p; }
    static std::string Settings(const std::string& p) { return kSettings + p; }
    static std::string TwoPlayer(const std::string& p) { return kTwoPlayer + p; }
};
