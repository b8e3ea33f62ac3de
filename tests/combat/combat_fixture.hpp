/*
 * Builds a whole combat scene in one constructor, runs it by hand in fixed frames and tears it
 * down in the destructor. Templates are registered first, because the pool and the fighters are
 * made from them by name; one frame then lets the components start before the game state is set
 * for a running fight. Tests add fighters or loose arrows, call Step, and read the results from
 * the fighters, the host's counters or the preferences. The clock, random seed, preference store
 * and combat host are global, so a second arena would take them over from the first.
 */
#pragma once
// A small arena for combat tests: a scene with physics, a camera, the object pool, the game
// state, the sound manager, the interface and the upgrade record, and fighters placed the way
// the match manager places them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "combat/arrow.hpp"
#include "combat/body_part.hpp"
#include "combat/helmet.hpp"
#include "combat/shield.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
#include "combat/fighter_template.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/bow_record.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "match/ui_manager.hpp"

// A fighter kind for tests: it counts its rewards and removes itself a second after dying.
class TestFighter : public StickMan {
public:
    int bonusCalls = 0;
    std::string lastBonus;
    int bombs = 0;
    bool removed = false;
    void GetHit(float damage, const std::string& part, qv::ParticleSystem* body, qv::ParticleSystem* head,
                float angle) override {
        // The base takes the hit first, so that CaculateBonus below looks at the health left after
        // it.
        StickMan::GetHit(damage, part, body, head, angle);
        CaculateBonus(part);
    }
    void CaculateBonus(const std::string& part) override {
        ++bonusCalls;
        lastBonus = part;
        // Hits on a fighter already down still count as bonus calls, but the health bar goes back
        // and Die runs just once.
        if (curHp <= 0.f && !removed) {
            removed = true;
            ReturnHealthBar();
            Die();
        }
    }
    void GetBomb(float damage) override {
        ++bombs;
        StickMan::GetBomb(damage);
        // Unlike GetHit, a bomb that leaves the fighter standing does not call CaculateBonus from
        // here. A deadly one is booked as a torso hit, and that call also carries out the death.
        if (curHp <= 0.f) CaculateBonus("Torso");
    }
    qv::Routine DestroyFighter() override {
        // The node stays in the scene for one second of game time, so a test can still look at the
        // fallen fighter before stepping past that.
        co_await qv::WaitForSeconds(1.f);
        scene()->Destroy(node());
    }
};

// The fighters' host of a scene without a match: the answers of an empty field, and a record of
// what combat asked.
struct RecordingCombatHost : BareCombatHost {
    bool endGame = false;
    int itemTextRefreshes = 0;
    int gifts = 0, teleports = 0;
    qv::Ref<qv::Node> interfaceRoot;
    bool IsEndGame() const override { return endGame; }
    void RefreshItemTexts() override { ++itemTextRefreshes; }
    void OnGiftExplosion(qv::Node&) override { ++gifts; }
    void BossTeleport(qv::Node&) override { ++teleports; }
    // Falls back to the pool's parent until an interface root has been set.
    qv::Node* InterfaceRoot() const override { return interfaceRoot ? interfaceRoot.get() : PoolParent(); }
};

class CombatScene {
public:
    // Declared before the scene, and so destroyed after it: the global host pointer must not
    // outlive this object.
    RecordingCombatHost host;
    static constexpr float kFrame = 1.f / 60.f;

    std::unique_ptr<qv::Scene> scene;
    qv::Ref<qv::Node> characterTF;
    qv::Ref<GameController> gc;
    qv::Ref<UIManager> ui;
    qv::Ref<UpgradeManager> upgrades;
    qv::Ref<qv::ObjectPool> pool;
    std::vector<BowRecord> bows;

    explicit CombatScene(bool withSound = false) {
        qv::Time::Reset();
        qv::Random::InitState(7);
        // A new in-memory store for each arena, so saved counts and levels do not leak from one
        // test into the next. Values a test wants stored have to be written after this point.
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        // The audio system is set up once per process and then reused; only its record of played
        // sounds is emptied for each arena.
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        qv::AudioSystem::ClearPlayed();
        CombatHost::Set(&host);
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        qv::PhysicsWorld::Of(*scene);

        qv::Node* cam = scene->CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<qv::Camera>()->orthographicSize = 10.f;

        qv::Node* state = scene->CreateNode("GameController");
        // Kept inactive while the component is added and filled, and switched on only once the
        // authored content is loaded and the templates are registered.
        state->SetActive(false);
        auto* g = state->AddComponent<GameController>();
        g->LoadAuthoredContent();
        // A copy: later changes to the game state's own list do not reach FindBow.
        bows = g->bows;
        gc = g;
        if (withSound) {
            qv::Node* sound = scene->CreateNode("Sound");
            sound->AddComponent<qv::AudioSource>();
            sound->AddComponent<SoundAndAudioManager>();
        }
        CombatTemplates::RegisterAll();
        RegisterTestTemplates();
        state->SetActive(true);

        qv::Node* poolNode = scene->CreateNode("Pool");
        auto* p = poolNode->AddComponent<qv::ObjectPool>();
        p->startupPools = {{CombatTemplates::ArrowTemplateName(0), 6}, {CombatTemplates::healthBar, 3}};
        pool = p;
        host.poolParent = poolNode;

        qv::Node* uiNode = scene->CreateNode("UIManager");
        ui = uiNode->AddComponent<UIManager>();
        ui->canvasInGame = scene->CreateNode("CanvasInGame");
        host.interfaceRoot = ui->canvasInGame;
        upgrades = scene->CreateNode("UpgradeManager")->AddComponent<UpgradeManager>();
        characterTF = scene->CreateNode("Characters");

        // Ground the arrows stick into, below the fighters' feet.
        qv::Node* ground = scene->CreateNode("Ground");
        ground->tag = "Ground";
        // The box is 2 high around y = -8.5, so its top lies at -7.5, the height at which Player
        // and Enemy place their fighters by default.
        ground->SetLocalPosition({0, -8.5f, 0});
        ground->AddComponent<qv::BoxCollider2D>()->SetSize({80.f, 2.f});

        Step(1);  // the game state loads the (empty) profile; tests set its fields afterwards
        gc->music = 1;
        gc->modePlay = Mode::Endless;
        gc->stateGame = StateGame::RunningGame;
        // The height equals the camera's orthographicSize, and the width is 16:9 of it: 10 * 16 /
        // 9 = 17.7778.
        gc->width = 17.7778f;
        gc->height = 10.f;
    }
    ~CombatScene() {
        // The scene goes first, while the host is still set, so anything that asks for it during
        // teardown finds it.
        scene.reset();
        CombatHost::Clear(&host);
    }

    static void RegisterTestTemplates() {
        RegisterFighterTemplate<TestFighter>("test_player", "playerTemplate");
        RegisterFighterTemplate<TestFighter>("test_enemy", "enemyTemplate");
        RegisterFighterTemplate<TestFighter>("test_boss", "bossTemplate");
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) scene->Frame(kFrame);
    }
    // Rounds up to whole frames. The small slack keeps float error from adding one: 0.5 s stays at
    // 30 frames even if the division gives 30.000002, while 0.51 s, or 30.6 frames, becomes 31.
    void StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }

    // Places a fighter the way the match manager does: facing, scale, bow under its holder,
    // the bow's start, the health bar and the idle pose.
    TestFighter* Spawn(const std::string& tmpl, qv::Vec3 position, bool faceRight, int id, int bowId, bool human,
                       float computerDamage = 3.f) {
        qv::Node* n = qv::Instantiate(*scene, tmpl, characterTF.get());
        EXPECT_NE(n, nullptr) << tmpl;
        if (!n) return nullptr;
        auto* f = n->GetComponent<TestFighter>();
        f->isPlayer = human;
        f->ID = id;
        f->dirFire = faceRight ? DirectionFire::Right : DirectionFire::Left;
        // A left-facing fighter is mirrored through a negative x scale, which its bow inherits as
        // a child node.
        n->SetLocalScale({faceRight ? 1.f : -1.f, 1.f, 1.f});
        n->SetLocalPosition(position);
        qv::Node* bowNode = qv::Instantiate(*scene, CombatTemplates::BowTemplateName(bowId), f->bowParent.get());
        auto* bow = bowNode->GetComponent<BowScript>();
        // Bow and fighter are linked both ways before the bow starts. A human's bow then starts
        // with no damage argument, keeping its own value plus upgrades, while a computer's is
        // handed computerDamage.
        bow->stickMan = f;
        f->bow = bow;
        if (human)
            bow->OnStart();
        else
            bow->OnStart(computerDamage);
        f->SpawnHealthBar();
        f->stickManAnimation->OnStart();
        return f;
    }

    TestFighter* Player(qv::Vec3 at = {-10, -7.5f, 0}, int bowId = 0) { return Spawn("test_player", at, true, 1, bowId, true); }
    TestFighter* Enemy(qv::Vec3 at = {10, -7.5f, 0}, int bowId = 0) { return Spawn("test_enemy", at, false, 3, bowId, false); }

    // First catalogue bow matching a predicate.
    template <class Pred>
    int FindBow(Pred p) const {
        // Gives the bow's id, not its place in the list, and -1 when none matches, so callers
        // should check before spawning with it.
        for (const BowRecord& b : bows)
            if (p(b)) return b.id;
        return -1;
    }

    // Shoots an arrow of the given template from a world point with speeds, as a bow would.
    Arrow* LooseArrow(int bowId, qv::Vec2 at, qv::Vec2 speeds, OwnArrow own, int id, float damage) {
        // A pooled arrow may have flown before, so its owner, position and both speeds are set
        // anew before OnStart.
        qv::Node* n = pool->Spawn(CombatTemplates::ArrowTemplateName(bowId), nullptr);
        auto* a = n->GetComponent<Arrow>();
        a->OnPreStart(id);
        a->ownArrow = own;
        n->SetPosition({at.x, at.y, 0});
        a->horizontalSpeed = speeds.x;
        a->verticalSpeed = speeds.y;
        a->OnStart(damage, 2.f);
        return a;
    }

    static qv::Vec2 WorldOf(qv::Node* n) { return n->GetPosition().xy(); }
};
