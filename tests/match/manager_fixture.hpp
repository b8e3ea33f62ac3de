#pragma once
// The campaign scene built by the game's own steps, without sound, texts, menus, services or the
// Christmas event: the arena (camera, ground, parents, obstacle, drag markers), the game state on
// an in-memory profile, the panels from content/ui, the object pool, the upgrade record, the
// event system and the match manager with the fighter kinds' templates. Input is injected the
// way the app feeds it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/barrier_controller.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_templates.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_play_variable.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/tween/tween_runner.hpp"
#include "engine/ui/ui_event_system.hpp"
#include "match/revive_controller.hpp"
#include "support/scene_fixture.hpp"

class MatchScene : public SceneFixture {
public:
    qv::Ref<ReviveController> revive;

    struct Setup {
        uint64_t seed = 11;
        int level = 1;
        int isPlayTutorial = 1;
        int control = 0;
    };

    MatchScene() : MatchScene(Setup{}) {}
    explicit MatchScene(const Setup& setup) {
        Build(setup.seed, MatchOnly(), [&setup] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::level, setup.level);
            qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, setup.isPlayTutorial);
            qv::PlayerPrefs::SetInt(GamePlayVariable::control, setup.control);
            qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        });
        revive = ReviveController::instance;
        gc->stateGame = StateGame::StartGame;
    }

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
