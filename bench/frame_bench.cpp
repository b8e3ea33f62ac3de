// One frame of a match-sized scene, update half: fixed steps (behaviours, physics with 20 moving
// bodies), Update, routines, LateUpdate and tweens over 500 active nodes with 200 shapes and 50
// texts. Goal: 0.3 ms median. (Drawing the same kind of scene is measured in render_bench.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/circle_collider2d.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/tween/tween_runner.hpp"

using namespace qv;

namespace {
// A behaviour doing the sort of per-frame work the game's do: read its node, write it back.
struct Sway : Behaviour {
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime;
        node()->SetLocalRotation(5.f * std::sin(phase * 3.f));
    }
};

// A behaviour running a routine that waits and loops, like a fighter's firing cycle.
struct Cycle : Behaviour {
    int shots = 0;
    void Start() override { StartCoroutine(Loop()); }
    Routine Loop() {
        for (;;) {
            co_await WaitForSeconds(0.25f);
            ++shots;
        }
    }
};

void Build(Scene& scene) {
    scene.AddSystem<PhysicsWorld>();
    scene.AddSystem<TweenRunner>();
    Node* cam = scene.CreateNode("Main Camera");
    cam->AddComponent<Camera>();
    Node* ground = scene.CreateNode("Ground");
    ground->SetLocalPosition({0, -9, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({60, 2});
    int nodes = 3;
    for (int i = 0; i < 20; ++i) {  // moving bodies: ragdoll pieces and loose bows
        Node* n = scene.CreateNode("Body");
        n->SetLocalPosition({-15.f + i * 1.5f, 2.f + (i % 4), 0});
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->SetBodyType(RigidbodyType2D::Dynamic);
        n->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        n->AddComponent<ShapeRenderer>()->AddCircle({0, 0}, 0.3f, Color::Black());
        ++nodes;
    }
    for (int i = 0; i < 180; ++i) {  // limbs, bows, coins, effects
        Node* n = scene.CreateNode("Shape");
        n->SetLocalPosition({-18.f + (i % 36), -6.f + (i / 36) * 2.f, 0});
        n->AddComponent<ShapeRenderer>()->AddCapsule({0, 0}, {0.5f, 0.5f}, 0.2f, Color::Black());
        if (i % 3 == 0) n->AddComponent<Sway>();
        if (i % 20 == 0) n->AddComponent<Cycle>();
        if (i % 10 == 0) DOLocalMove(n, {n->localPosition().x, n->localPosition().y + 1, 0}, 1.f).SetLoops(-1, LoopType::Yoyo);
        ++nodes;
    }
    for (int i = 0; i < 50; ++i) {  // damage numbers, labels
        Node* n = scene.CreateNode("Text");
        n->SetLocalPosition({-12.f + (i % 10) * 2.5f, 6.f - (i / 10), 0});
        n->AddComponent<TextRenderer>()->text = "-" + std::to_string(10 + i);
        ++nodes;
    }
    while (nodes < 500) {  // bare transform nodes (pivots, holders)
        scene.CreateNode("Pivot");
        ++nodes;
    }
}
}  // namespace

static void BM_FrameUpdate(benchmark::State& state) {
    Time::Reset();
    Scene scene;
    scene.MakeActive();
    Build(scene);
    for (int i = 0; i < 10; ++i) scene.Frame(1.f / 60.f);
    for (auto _ : state) scene.Frame(1.f / 60.f);
    state.counters["nodes"] = scene.liveNodeCount();
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
