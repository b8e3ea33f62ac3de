#pragma once
// The campaign's real battlefield for the computer opponents' tests, built by the game's own
// steps without sound, texts, menus, services or the Christmas event: the arena (ground, walls,
// camera), the game state with the catalogue, the object pool, the panels, the upgrade record and
// the match manager with the real fighter templates. A test sets the profile, builds the scene,
// then starts a level the way the campaign button does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/arrow.hpp"
#include "combat/boss_controller.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/tween/tween_runner.hpp"
#include "match/arena.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"
#include "support/scene_fixture.hpp"

class EnemyScene : public SceneFixture {
public:
    qv::Ref<qv::ObjectPool> pool;

    // `profile` runs on the empty in-memory profile before the game state loads it.
    explicit EnemyScene(uint64_t seed = 7, const std::function<void()>& profile = {}) {
        Build(seed, MatchOnly(), [&profile] {
            qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, 1);
            qv::PlayerPrefs::SetInt(GamePlayVariable::level, 1);
            if (profile) profile();
        });
        pool = qv::ObjectPool::instance;
    }

    // A campaign level at `level`, as the campaign button starts it.
    void StartLevel(int level) {
        gc->level = level;
        manager->OnStartGameModeCampain();
        gc->stateGame = StateGame::RunningGame;
        Step(1);
    }

    PlayerController* player() const { return manager->player1.get(); }
    // The computer fighters standing under the fighters' parent, in order.
    std::vector<EnemyController*> enemies() const {
        std::vector<EnemyController*> out;
        for (auto& ch : arena.characterTF->children())
            if (!ch->destroyPending())
                if (auto* e = dynamic_cast<EnemyController*>(ch->GetComponent<StickMan>())) out.push_back(e);
        return out;
    }
    EnemyController* enemy() const {
        auto list = enemies();
        return list.empty() ? nullptr : list.front();
    }
    // The boss of the level called after an enemy died at `prev` in `row`; null if none came.
    BossController* CallBoss(int row, qv::Vec2 prev, bool isMove) {
        manager->isSpawnBoss = true;
        manager->SpawnStickManBoss(row, prev, isMove);
        StepSeconds(1.f);
        Step(1);
        return boss();
    }
    BossController* boss() const {
        for (EnemyController* e : enemies())
            if (auto* b = dynamic_cast<BossController*>(e)) return b;
        return nullptr;
    }
    // The player survives anything (long fights).
    void Immortal() {
        PlayerController* p = player();
        p->hp = p->curHp = 1e6f;
    }
    // Arrows in flight.
    std::vector<Arrow*> flyingArrows() const {
        std::vector<Arrow*> all, out;
        scene->root()->GetComponentsInChildren<Arrow>(all);
        for (Arrow* a : all)
            if (a->isFly) out.push_back(a);
        return out;
    }
};
