// The game scene assembled the way the app builds it for a campaign, dormant until activated:
// the level starts by itself on the first frame and a fight runs.
#include <cstdlib>

#include "combat/arrow.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/software_target.hpp"
#include "match/campaign_starter.hpp"
#include "tests/match/manager_fixture.hpp"

namespace {

// Assembles the process-wide services and the scene's nodes by hand under an inactive root, then
// switches the root on and lets frames run. No test here starts the level itself; each one steps
// the scene first and then reaches the fight through Manager::instance and its fellow singletons.
// From there the tests watch nodes, flags and saved preferences to follow an enemy's shot, a shot
// by touch, a shot by the tutorial hand, and a death that passes through the revive countdown to
// the lost level.
class BuiltGameScene {
public:
    std::unique_ptr<qv::Scene> scene;

    explicit BuiltGameScene(int isPlayTutorial) {
        // Time, random numbers, preferences and input are shared by the whole process, so each
        // scene resets them or it would inherit what the test before left. The fixed seed makes
        // the random draws repeatable.
        qv::Time::Reset();
        qv::Random::InitState(5);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        qv::Log::SetEcho(false);
        qv::Input::Reset();
        // The destructor drops only the scene, so a later test in the same process can find the
        // audio already running and must not start it again.
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        // Written before any node is made, so whatever reads the preferences while building or
        // waking finds these values and not the defaults.
        qv::PlayerPrefs::SetInt(GamePlayVariable::level, 1);
        qv::PlayerPrefs::SetInt(GamePlayVariable::isPlayTutorial, isPlayTutorial);
        qv::PlayerPrefs::SetInt(GamePlayVariable::curOutfit, -1);
        scene = std::make_unique<qv::Scene>();
        qv::Scene& s = *scene;
        // Keeps the components added below from waking while the nodes and singletons they may
        // look for are still being made.
        s.root()->SetActive(false);
        // The app's first steps: systems and camera, the game state and sound, the pool.
        s.AddSystem<qv::PhysicsWorld>();
        s.AddSystem<qv::TweenRunner>();
        qv::Node* cam = s.CreateNode("Main Camera");
        cam->tag = "MainCamera";
        cam->SetLocalPosition({0, 0, -10});
        cam->AddComponent<qv::Camera>()->orthographicSize = 10.f;
        s.CreateNode("EventSystem")->AddComponent<qv::UIEventSystem>();
        qv::Node* state = s.CreateNode("GameController");
        state->AddComponent<qv::AudioSource>();
        state->AddComponent<SoundAndAudioManager>();
        state->AddComponent<GameController>()->LoadAuthoredContent();
        qv::Node* pool = s.CreateNode("ObjectPool");
        // The list is set while the pool is dormant, so it is in place when the pool starts.
        pool->AddComponent<qv::ObjectPool>()->startupPools = MatchPools();
        // The step the campaign adds.
        CombatTemplates::RegisterAll();
        s.CreateNode("UpgradeManager")->AddComponent<UpgradeManager>();
        // The arena has to come first: the UI takes its address, and the manager takes its
        // character parent, pool parent and barrier.
        Arena arena = BuildArena(s);
        UIManager::Build(s, &arena);
        BuildMatchManager(s, arena.characterTF.get(), arena.poolTF.get(), arena.barrier.get());
        s.CreateNode("CampaignStarter")->AddComponent<CampaignStarter>();
        // Activation.
        s.MakeActive();
        // Comes after MakeActive, so the components that wake here already find this scene as the
        // active one.
        s.root()->SetActive(true);
    }
    ~BuiltGameScene() {
        scene.reset();
    }

    // What the pool is made with at start: the short-lived objects of a fight.
    static std::vector<qv::ObjectPool::StartupPool> MatchPools() {
        // Each entry pairs a template's name with the number of copies made ahead, such as 90 for
        // hintFire.
        return {{CombatTemplates::ArrowTemplateName(0), 10}, {CombatTemplates::healthBar, 4},
                {CombatTemplates::hintFire, 90},            {CombatTemplates::damageGotTxt, 6},
                {CombatTemplates::headShotTxt, 2},          {CombatTemplates::coinEffect, 8}};
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            qv::Input::BeginFrame();
            scene->Frame(MatchScene::kFrame);
        }
    }
    // Rounds up to whole frames. The 1e-4 taken off first absorbs float error: with frames of 1/60
    // s, a quotient of 180.00001 for 3 s gives 180 frames and not 181.
    void StepSeconds(float s) { Step(static_cast<int>(std::ceil(s / MatchScene::kFrame - 1e-4f))); }

    int Fighters() const {
        int n = 0;
        // Without a manager the count is 0. Nodes waiting to be destroyed are still among the
        // children, so they are skipped.
        if (Manager* m = Manager::instance)
            for (auto& ch : m->characterTF->children())
                if (!ch->destroyPending() && ch->GetComponent<StickMan>()) ++n;
        return n;
    }
};

TEST(ManagerSceneTest, LevelStartsByItselfAndTheEnemyShoots) {
    BuiltGameScene g(1);
    g.Step(1);
    ASSERT_TRUE(Manager::instance && GameController::instance);
    EXPECT_EQ(GameController::instance->stateGame, StateGame::RunningGame);
    EXPECT_EQ(g.Fighters(), 2);
    ASSERT_TRUE(Manager::instance->player1);
    // At level 1 a quarter of the enemy's cycles end in a shot: within a few seconds one flies.
    int shots = 0;
    for (int i = 0; i < 60 * 8 && shots == 0; ++i) {
        g.Step(1);
        // Only direct children of the root are searched; isFly leaves out arrows that are not in
        // flight, and ownArrow leaves out the player's.
        for (auto& ch : g.scene->root()->children())
            if (auto* a = ch->GetComponent<Arrow>(); a && a->isFly && a->ownArrow == OwnArrow::Enemy) ++shots;
    }
    EXPECT_GT(shots, 0);
    // The player's touch drag fires through the same scene.
    const qv::Vec2 at{320.f, 300.f};
    qv::Input::InjectTouchDown(100, at);
    g.Step(1);
    // Six moves of -10 and -8 take the touch from 320, 300 to 260, 252, with a frame run after
    // each so the scene sees the drag grow.
    for (int i = 1; i <= 6; ++i) {
        qv::Input::InjectTouchMove(100, {at.x - 10.f * i, at.y - 8.f * i});
        g.Step(1);
    }
    qv::Input::InjectTouchUp(100);
    g.Step(1);
    // The store began empty, so 1 means the release fired a single arrow and the enemy's shots
    // seen above are not counted.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), 1);
}

TEST(ManagerSceneTest, PictureOfTheFightAfterThreeSeconds) {
    BuiltGameScene g(1);
    g.StepSeconds(3.f);
    EXPECT_EQ(g.Fighters(), 2);
    const char* dir = std::getenv("QUIVER_MATCH_SHOTS");
    if (!dir) return;
    qv::SoftwareTarget target(1280, 720);
    qv::Renderer renderer;
    renderer.Render(*g.scene, target);
    EXPECT_TRUE(target.Screenshot(std::string(dir) + "/scene.png"));
}

}  // namespace

namespace {

TEST(ManagerSceneTest, FirstMatchTheHandShootsForThePlayer) {
    BuiltGameScene g(0);
    g.Step(2);
    ASSERT_TRUE(Manager::instance && Manager::instance->player1);
    PlayerController* p = Manager::instance->player1.get();
    // Both at their templates' places; the player's fighter follows the hand's markers.
    EXPECT_EQ(p->node()->localPosition().x, -13.f);
    ASSERT_TRUE(p->tay0 && p->tay1);
    // No touch is injected in this test, so a rise in this count comes from the demonstration.
    int before = qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0);
    // Stops on the frame the count rises, or after 600 frames, so the bow's state below is read
    // right after the release.
    for (int i = 0; i < 60 * 10 && qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0) == before; ++i) g.Step(1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::arrowShootedCount, 0), before + 1);
    // It let go when the hand lifted.
    EXPECT_TRUE(p->tay0->activeSelf());
    EXPECT_FALSE(p->isClick);
}

}  // namespace

namespace {

TEST(ManagerSceneTest, DeathOffersTheReviveAndItsRunningOutLosesTheLevel) {
    BuiltGameScene g(1);
    g.Step(2);
    ReviveController* revive = ReviveController::instance;
    ASSERT_TRUE(revive && UIManager::instance);
    PlayerController* p = Manager::instance->player1.get();
    p->curHp = 1.f;
    p->GetHit(3.f, "Torso", nullptr, nullptr, 0.f);
    g.StepSeconds(3.1f);
    EXPECT_TRUE(Manager::instance->isRevive);
    EXPECT_TRUE(revive->isCountDown);
    EXPECT_TRUE(UIManager::instance->revivePanel->activeInHierarchy());
    // The wait is read from the controller, with 0.1 s to spare, so the test follows a change in
    // the countdown's length.
    g.StepSeconds(revive->timeCountDown + 0.1f);
    EXPECT_FALSE(revive->isCountDown);
    EXPECT_EQ(GameController::instance->stateGame, StateGame::EndGame);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::countPlayModeCampain, 0), 1);
    g.Step(1);
    EXPECT_EQ(g.Fighters(), 0);
}

}  // namespace
