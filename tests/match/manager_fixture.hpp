#pragma once
// A game scene with the campaign's pieces and nothing else: the arena (camera, ground, parents,
// obstacle, drag markers), the game state on an in-memory profile, the interface object with the
// markers bound, the object pool, the upgrade record, the event system and the match manager
// with the fighter kinds' templates. Input is injected the way the app feeds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/barrier_controller.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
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
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "match/arena.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "match/ui_manager.hpp"

class MatchScene {
public:
    static constexpr float kFrame = 1.f / 60.f;

    std::unique_ptr<qv::Scene> scene;
    Arena arena;
    qv::Ref<GameController> gc;
    qv::Ref<UIManager> ui;
    qv::Ref<Manager> manager;
    qv::Ref<ReviveController> revive;

    struct Setup {
        uint64_t seed = 11;
        int level = 1;
        int isPlayTutorial = 1;
        int control = 0;
    };

    MatchScene() : MatchScene(Setup{}) {}
    explicit MatchScene(const Setup& setup) {
        qv::Time::Reset();
        qv::Random::InitState(setup.seed);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Input::Reset();
        qv::Screen::width = 1280;
        qv::Screen::height = 720;
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, setup.level);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, setup.isPlayTutorial);
        qv::PlayerPrefs::SetInt(GamePlayVariable::control, setup.control);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);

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
        auto* g = state->AddComponent<GameController>();
        g->LoadAuthoredContent();
        gc = g;
        CombatTemplates::RegisterAll();

        qv::Node* poolNode = scene->CreateNode("ObjectPool");
        poolNode->AddComponent<qv::ObjectPool>()->startupPools = {
            {CombatTemplates::ArrowTemplateName(0), 8}, {CombatTemplates::healthBar, 4}, {CombatTemplates::hintFire, 40}};
        scene->CreateNode("UpgradeManager")->AddComponent<UpgradeManager>();

        arena = BuildArena(*scene);
        qv::Node* uiNode = scene->CreateNode("UIManager");
        auto* u = uiNode->AddComponent<UIManager>();
        u->canvasInGame = scene->CreateNode("CanvasInGame");
        u->lineHintFire1 = arena.lineHintFire1.get();
        u->startHintFire1 = arena.startHintFire1;
        u->endHintFire1 = arena.endHintFire1;
        u->lineHintFire2 = arena.lineHintFire2.get();
        u->startHintFire2 = arena.startHintFire2;
        u->endHintFire2 = arena.endHintFire2;
        u->revivePanel = scene->CreateNode("RevivePanel");
        u->revivePanel->SetActive(false);
        u->fxWin = scene->CreateNode("FxWin");
        u->fxWin->SetActive(false);
        u->animBoss = scene->CreateNode("AnimBoss");
        u->animBoss->SetActive(false);
        ui = u;
        revive = u->revivePanel->AddComponent<ReviveController>();

        manager = BuildMatchManager(*scene, arena.characterTF.get(), arena.poolTF.get(), arena.barrier.get());
        for (const char* name : {"bgTutorialItem", "tutorialItem", "tutorialItem1", "tutorialItem2"}) {
            qv::Node* n = scene->CreateNode(name);
            n->SetActive(false);
            if (std::string(name) == "bgTutorialItem") manager->bgTutorialItem = n;
            if (std::string(name) == "tutorialItem") manager->tutorialItem = n;
            if (std::string(name) == "tutorialItem1") manager->tutorialItem1 = n;
            if (std::string(name) == "tutorialItem2") manager->tutorialItem2 = n;
        }
        state->SetActive(true);
        Step(1);  // every Start: the profile is loaded
        gc->stateGame = StateGame::StartGame;
    }
    ~MatchScene() {
        qv::Input::Reset();
        scene.reset();
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            qv::Input::BeginFrame();
            scene->Frame(kFrame);
        }
    }
    void StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }

    // The level started as the menu's campaign button starts it.
    void StartLevel() {
        manager->OnStartGameModeCampain();
        gc->stateGame = StateGame::RunningGame;
    }

    std::vector<StickMan*> Fighters() const {
        std::vector<StickMan*> out;
        for (auto& ch : arena.characterTF->children())
            if (!ch->destroyPending())
                if (auto* s = ch->GetComponent<StickMan>()) out.push_back(s);
        return out;
    }
    std::vector<EnemyController*> Enemies() const {
        std::vector<EnemyController*> out;
        for (StickMan* s : Fighters())
            if (auto* e = dynamic_cast<EnemyController*>(s)) out.push_back(e);
        return out;
    }

    // Screen point of a world point.
    static qv::Vec2 Screen(qv::Vec2 world) {
        const qv::Vec3 s = qv::Camera::main->WorldToScreenPoint({world.x, world.y, 0.f});
        return {s.x, s.y};
    }

    static int Pref(const char* key) { return qv::PlayerPrefs::GetInt(key, 0); }
};
