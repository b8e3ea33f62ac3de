// Combat costs: one fixed step of a busy duel (three fighters, sixty arrows in flight: flight,
// sweeps and trigger dispatch) and one frame of a drag (pose, string, arms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "combat/arrow.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/combat_templates.hpp"
#include "combat/fighter_template.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/visual_random.hpp"

namespace {

// A fighter whose destroy routine ends at once, so nothing of the base class's routine runs during
// a bench.
class BenchFighter : public StickMan {
public:
    qv::Routine DestroyFighter() override { co_return; }
};

// The scene the benches share: the constructor builds it and lets it settle, then each bench
// drives it in its own way. Fighters are stored in the order they are placed, so index 0 is the
// player.
struct Duel {
    std::unique_ptr<qv::Scene> scene;
    qv::ObjectPool* pool = nullptr;
    GameController* gc = nullptr;
    std::vector<StickMan*> fighters;
    std::vector<qv::Ref<qv::Node>> arrows;
    qv::VisualRandom rng{42};
    BareCombatHost host;

    Duel() {
        qv::Log::SetEcho(false);
        // The clock, the random seed and an in-memory preference store are set before the scene
        // exists, so it is not built on what an earlier Duel left in them.
        qv::Time::Reset();
        qv::Random::InitState(3);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        if (!qv::AudioSystem::initialised()) qv::AudioSystem::Init(true);
        CombatHost::Set(&host);
        scene = std::make_unique<qv::Scene>();
        scene->MakeActive();
        qv::PhysicsWorld::Of(*scene);
        qv::Node* cam = scene->CreateNode("Main Camera");
        cam->AddComponent<qv::Camera>()->orthographicSize = 10.f;
        qv::Node* state = scene->CreateNode("GameController");
        // The node stays off until the authored content is loaded and the templates are
        // registered, so both are in place when the controller becomes active.
        state->SetActive(false);
        gc = state->AddComponent<GameController>();
        gc->LoadAuthoredContent();
        CombatTemplates::RegisterAll();
        RegisterFighterTemplate<BenchFighter>("bench_player", "playerTemplate");
        RegisterFighterTemplate<BenchFighter>("bench_enemy", "enemyTemplate");
        state->SetActive(true);
        qv::Node* poolNode = scene->CreateNode("Pool");
        pool = poolNode->AddComponent<qv::ObjectPool>();
        // 80 arrows cover the 60 kept in flight, with 20 to spare.
        pool->startupPools = {{CombatTemplates::ArrowTemplateName(0), 80}, {CombatTemplates::hintFire, 100}};
        host.poolParent = poolNode;
        qv::Node* ground = scene->CreateNode("Ground");
        ground->tag = "Ground";
        ground->SetLocalPosition({0, -8.5f, 0});
        ground->AddComponent<qv::BoxCollider2D>()->SetSize({80.f, 2.f});
        scene->Frame(1.f / 60.f);
        // Set after the first frame, so that frame's start-up work cannot overwrite them. The
        // width is the height times 16/9: 10 * 1.77778.
        gc->width = 17.7778f;
        gc->height = 10.f;
        gc->stateGame = StateGame::RunningGame;
        qv::Node* characters = scene->CreateNode("Characters");
        Place(characters, "bench_player", {-12, -7.5f, 0}, true, 1);
        Place(characters, "bench_enemy", {10, -7.5f, 0}, false, 2);
        Place(characters, "bench_enemy", {14, -4.5f, 0}, false, 3);
        for (int i = 0; i < 60; ++i) arrows.push_back(Launch(nullptr));
        // 30 frames of 0.02 s give 0.6 s of play before timing starts.
        for (int i = 0; i < 30; ++i) scene->Frame(0.02f);
    }
    ~Duel() {
        // The global host points at a member of this object, so it must be cleared before the
        // object goes.
        CombatHost::Clear(&host);
        // Members die in reverse order, which would end the host before the scene. Resetting here
        // ends the scene while the host, the generator and the arrow references still exist.
        scene.reset();
    }

    void Place(qv::Node* parent, const char* tmpl, qv::Vec3 at, bool right, int id) {
        qv::Node* n = qv::Instantiate(*scene, tmpl, parent);
        auto* f = n->GetComponent<StickMan>();
        f->ID = id;
        f->isPlayer = right;
        f->dirFire = right ? DirectionFire::Right : DirectionFire::Left;
        // A left-facing fighter is the same kind of node mirrored by a negative x scale.
        n->SetLocalScale({right ? 1.f : -1.f, 1, 1});
        n->SetLocalPosition(at);
        qv::Node* b = qv::Instantiate(*scene, CombatTemplates::BowTemplateName(0), f->bowParent.get());
        auto* bow = b->GetComponent<BowScript>();
        // Bow and fighter are linked both ways before either OnStart call, so each can already
        // reach the other.
        bow->stickMan = f;
        f->bow = bow;
        bow->OnStart(3.f);
        f->stickManAnimation->OnStart();
        // Arrows do stick in them (and are sent off again), but nobody falls: living fighters.
        f->hp = f->curHp = 1e6f;
        fighters.push_back(f);
    }

    // An arrow crossing the sky above the fighters (it flies for a while before leaving).
    qv::Node* Launch(qv::Node* reuse) {
        qv::Node* n = reuse ? reuse : pool->Spawn(CombatTemplates::ArrowTemplateName(0), nullptr);
        if (reuse) n->SetActive(true);
        auto* a = n->GetComponent<Arrow>();
        a->OnPreStart(9);
        a->ownArrow = OwnArrow::Player;
        const bool right = rng.Value() < 0.5f;
        // The start lies on the side the arrow flies away from: rightward ones begin at x -17 to
        // -5, leftward ones at 5 to 17, so both head for the middle.
        n->SetPosition({right ? rng.Range(-17.f, -5.f) : rng.Range(5.f, 17.f), rng.Range(0.f, 8.f), 0});
        a->horizontalSpeed = (right ? 1.f : -1.f) * rng.Range(8.f, 14.f);
        a->verticalSpeed = rng.Range(-0.5f, 1.5f);
        a->OnStart(1.f, 1.f);
        return n;
    }

    // Keeps the load near 60 arrows by replacing those that are gone, switched off or no longer
    // flying. A null node makes Launch spawn one itself.
    void KeepArrowsFlying() {
        for (auto& r : arrows) {
            Arrow* a = r ? r->GetComponent<Arrow>() : nullptr;
            if (!r || !a || !a->isFly || !r->activeInHierarchy()) {
                qv::Node* n = r ? r.get() : nullptr;
                if (n) {
                    // The check keeps a node that is no longer marked as spawned from being
                    // recycled a second time.
                    if (pool->IsSpawned(n)) pool->Recycle(n);
                    n = pool->Spawn(CombatTemplates::ArrowTemplateName(0), nullptr);
                }
                r = Launch(n);
            }
        }
    }
};

void BM_FixedStepThreeFightersSixtyArrows(benchmark::State& state) {
    Duel duel;
    // Only the fixed step is timed (by hand: pausing the library's timer costs more than a step).
    for (auto _ : state) {
        // Arrows are replaced before the clock is read, and Update and the frame's end come after
        // it, so just RunFixedSteps lies between t0 and t1.
        duel.KeepArrowsFlying();
        duel.scene->BeginFrame(0.02f);
        const auto t0 = std::chrono::steady_clock::now();
        duel.scene->RunFixedSteps();
        const auto t1 = std::chrono::steady_clock::now();
        // The library expects seconds here, which is what a plain duration of double counts; the
        // microsecond unit below affects the display.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        duel.scene->RunUpdate();
        duel.scene->EndFrame();
    }
    // Counted after the last step, before lost arrows are replaced, so it can read below 60.
    int flying = 0;
    for (auto& r : duel.arrows)
        if (r && r->GetComponent<Arrow>()->isFly) ++flying;
    state.counters["arrows_flying"] = flying;
}
BENCHMARK(BM_FixedStepThreeFightersSixtyArrows)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole frame around that step (its Update, LateUpdate, routines and end), for scale.
void BM_WholeFrameThreeFightersSixtyArrows(benchmark::State& state) {
    Duel duel;
    int i = 0;
    for (auto _ : state) {
        // Arrows are replaced on frames 8, 16 and so on, every 0.16 s of play, which keeps the
        // costly timer pauses few. Between those frames the number in flight may fall.
        if (++i % 8 == 0) {
            state.PauseTiming();
            duel.KeepArrowsFlying();
            state.ResumeTiming();
        }
        duel.scene->Frame(0.02f);
    }
}
BENCHMARK(BM_WholeFrameThreeFightersSixtyArrows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DragFrame(benchmark::State& state) {
    Duel duel;
    duel.gc->modePlay = state.range(0) ? Mode::Endless : Mode::PvP;  // the campaign adds the aim hint
    StickMan* player = duel.fighters[0];
    BowScript* bow = player->bow.get();
    // Puts the fighter and bow in the middle of a draw by hand, since no touch starts one here.
    // The loop then calls ContinueBowDraw directly, without running scene frames.
    player->stickManAnimation->stateStickMan = StateStickMan::Shooting;
    bow->isInitial = false;
    bow->drawingBow = true;
    float t = 0.f;
    for (auto _ : state) {
        t += 0.0167f;
        // The drag keeps moving, x between -1.5 and -0.9 and y between -0.9 and -0.1, so the bow
        // is not posed for one fixed aim over and over.
        const qv::Vec3 diff{-1.2f - 0.3f * std::sin(t), -0.5f + 0.4f * std::cos(t * 0.7f), 0};
        bow->ContinueBowDraw(diff, false);
        // Marks the rotation as used, so the work behind it is not optimised away.
        benchmark::DoNotOptimize(bow->BowShaft->localRotation());
    }
}
BENCHMARK(BM_DragFrame)->Arg(0)->Arg(1)->ArgNames({"hint"})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
