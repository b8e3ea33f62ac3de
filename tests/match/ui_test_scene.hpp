#pragma once
// The campaign scene as the game carries it, built by the game's own steps without the menus:
// the arena, the game state and sound on an in-memory profile, the texts, the service bridge with
// the ads manager and its video overlay, the object pool, the match manager and the panels from
// content/ui. Tests step frames, press buttons by path and render the frame to a PNG to look at it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "core/language_manager.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/revive_controller.hpp"
#include "services/bridge_controller.hpp"
#include "services/manager_ads.hpp"
#include "services/video_overlay.hpp"
#include "support/scene_fixture.hpp"

class UIScene : public SceneFixture {
public:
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

    qv::Ref<BridgeController> bridge;
    qv::Ref<ManagerAds> ads;
    qv::Ref<VideoOverlay> overlay;

    UIScene() : UIScene(Setup{}) {}
    explicit UIScene(const Setup& setup) {
        GameSceneOptions o;
        o.menus = false;
        o.noel = false;
        o.daily = false;
        o.matchManager = setup.withManager;
        Build(setup.seed, o, [&setup] {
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
        });
        bridge = BridgeController::instance;
        if (qv::Node* n = scene->Find("Services")) ads = n->GetComponent<ManagerAds>();
        overlay = VideoOverlay::instance;
        StepSeconds(0.25f);  // the first video loads
        gc->stateGame = StateGame::StartGame;
    }

    // The level started as the main menu's campaign button starts it.
    void StartLevel() {
        UIManager::SetShown(ui->mainPanel, false);
        UIManager::SetShown(ui->modeCampainPanel, true);
        if (manager) manager->OnStartGameModeCampain();
        ui->OnStartModeCampain();
        gc->stateGame = StateGame::RunningGame;
    }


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


    PlayerController* player() const { return manager ? manager->player1.get() : nullptr; }
    EnemyController* FirstEnemy() const {
        qv::Node* chars = arena.characterTF.get();
        if (!chars) return nullptr;
        for (const auto& c : chars->children())
            if (auto* e = c->GetComponent<EnemyController>()) return e;
        return nullptr;
    }
};
