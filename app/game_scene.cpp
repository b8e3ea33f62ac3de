#include "app/game_scene.hpp"

#include <memory>

#include "combat/combat_templates.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "match/arena.hpp"
#include "match/manager.hpp"
#include "live/daily_bonus_manager.hpp"
#include "live/noel_manager.hpp"
#include "match/ui_manager.hpp"
#include "services/bridge_controller.hpp"
#include "services/face_book.hpp"
#include "services/cross_promotion_controller.hpp"
#include "services/cross_promotion_manager.hpp"
#include "services/manager_ads.hpp"
#include "services/moregame_full.hpp"
#include "services/moregame_manager.hpp"
#include "services/service_controller.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"
#include "services/remote_config_controller.hpp"
#include "services/share_screen_shot.hpp"
#include "services/video_overlay.hpp"

using namespace qv;

GameSceneBuild GameSceneBuildSteps(Scene& scene, const GameSceneOptions& o) {
    scene.root()->SetActive(false);
    GameSceneBuild build;
    // The arena is built in one step and read by later ones.
    auto arena = std::make_shared<Arena>();
    build.arena = arena;
    auto& steps = build.steps;
    steps.push_back([&scene] {
        scene.AddSystem<PhysicsWorld>();
        scene.AddSystem<TweenRunner>();
        Node* cam = scene.CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 10.f;
        scene.CreateNode("EventSystem")->AddComponent<UIEventSystem>();
    });
    steps.push_back([&scene, o] {
        // The game state, its own audio source (the music) and the sound manager share a node.
        Node* n = scene.CreateNode("GameController");
        if (o.sound) {
            n->AddComponent<AudioSource>();
            n->AddComponent<SoundAndAudioManager>();
        }
        n->AddComponent<GameController>()->LoadAuthoredContent();
        if (o.language) scene.CreateNode("LanguageManager")->AddComponent<LanguageManager>();
        scene.CreateNode("UpgradeManager")->AddComponent<UpgradeManager>();
    });
    // The sound clips are made here, behind the loading bar, not on the activation frame.
    if (o.sound) steps.push_back([] { SoundAndAudioManager::PreloadClips(); });
    steps.push_back([&scene, o] {
        CombatTemplates::RegisterAll();
        // Short-lived objects made up front: the plain arrow the enemies shoot, health bars,
        // floating texts, coins and the aim-hint dots.
        auto* pool = scene.CreateNode("ObjectPool")->AddComponent<ObjectPool>();
        if (!o.pools.empty()) {
            for (const auto& [name, count] : o.pools) pool->startupPools.push_back({Template(name), count});
        } else {
            pool->startupPools = {{CombatTemplates::ArrowTemplateName(0), 8}, {CombatTemplates::healthBar, 4},
                                  {CombatTemplates::damageGotTxt, 6},         {CombatTemplates::headShotTxt, 2},
                                  {CombatTemplates::coinEffect, 6},           {CombatTemplates::hintFire, 40}};
        }
    });
    steps.push_back([&scene, arena] { *arena = BuildArena(scene); });
    if (o.matchManager)
        steps.push_back([&scene, arena] {
            BuildMatchManager(scene, arena->characterTF.get(), arena->poolTF.get(), arena->barrier.get());
        });
    if (o.interface)
        steps.push_back([&scene, arena, o] {
            UIManager* ui = UIManager::Build(scene, arena.get());
            // The game opens on the main panel.
            if (ui && o.menus) ui->BuildMenus(arena.get());
        });
    // The Christmas event, when the settings have it: its boxes join the main panel.
    if (o.noel)
        steps.push_back([&scene] {
            Node* ui = scene.Find("UIManager");
            NoelManager::Build(scene, ui ? ui->GetComponent<UIManager>() : nullptr);
        });
    // The daily calendar, the missions and their score reward; the calendar's panel and the
    // mission panel join the interface.
    if (o.daily)
        steps.push_back([&scene] {
            Node* ui = scene.Find("UIManager");
            DailyBonusManager::Build(scene, ui ? ui->GetComponent<UIManager>() : nullptr);
        });
    if (o.services)
        steps.push_back([&scene] {
            Node* services = scene.CreateNode("Services");
            services->AddComponent<BridgeController>();
            services->AddComponent<ManagerAds>();
            services->AddComponent<FaceBook>();
            services->AddComponent<ShareScreenShot>();
            services->AddComponent<PelmarCoiLamCCGiKoBiet>();
            services->AddComponent<RemoteConfigController>();
            // Cross-promotion: the lists, the video and banner channel, the full-screen panels.
            services->AddComponent<ServiceController>();
            services->AddComponent<CrossPromotionController>();
            services->AddComponent<MoregameManager>();
            MoregameFull::RegisterTemplates();
            CrossPromotionManager::Build(scene.root());
            scene.CreateNode("VideoOverlay")->AddComponent<VideoOverlay>();
        });
    return build;
}

void ActivateGameScene(Scene& scene) {
    scene.MakeActive();
    scene.root()->SetActive(true);
}
