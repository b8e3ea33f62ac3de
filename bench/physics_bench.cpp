// One fixed step of a busy duel: 20 free bodies (coins, dropped bows, a helmet) bouncing about,
// 60 arrows in flight swept against 3 fighters of 12 trigger parts each.
//   StaticParts: the parts as plain trigger colliders (own static bodies).
//   HeldParts:   the parts as the game builds them, held bodies following a pose animated each frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"

using namespace qv;

namespace {

constexpr float kDt = 0.02f;

// Bench-only scatter; the game's own randomness is not involved.
struct Lcg {
    uint32_t s = 12345;
    float Next(float lo, float hi) {
        s = s * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(s >> 8) / 16777216.f;
    }
};

// Flies by the explicit step rule and starts over from its bow when it leaves the field or hits a head.
struct BenchArrow : Behaviour {
    Vec2 start, launch, v;
    float gravity = 9.81f;
    int hits = 0;
    void Relaunch() {
        node()->SetPosition({start.x, start.y, 0});
        v = launch;
        GetSweep()->ResetSweep();
    }
    SweptTrigger* GetSweep() { return node()->GetComponent<SweptTrigger>(); }
    void FixedUpdate() override {
        Vec3 p = node()->GetPosition();
        if (std::fabs(p.x) > 20 || p.y < -8) {
            Relaunch();
            return;
        }
        node()->SetPosition({p.x + v.x * kDt, p.y + v.y * kDt, 0});
        v.y -= gravity * kDt;
    }
    void OnTriggerEnter(Collider2D& other) override {
        ++hits;
        if (other.name() == "Head") Relaunch();
    }
};

// Sways a held fighter's parts, as the pose animation does.
struct Sway : Behaviour {
    float phase = 0;
    void Update() override {
        phase += Time::deltaTime;
        int i = 0;
        for (const auto& child : node()->children()) child->SetLocalRotation(8.f * std::sin(phase * 3 + static_cast<float>(i++)));
    }
};

struct Keeper : Behaviour {  // throws a settled body back up, so the pile never sleeps for good
    Lcg* rng = nullptr;
    void FixedUpdate() override {
        auto* rb = node()->GetComponent<Rigidbody2D>();
        if (rb->velocity().SqrLength() < 0.01f) rb->SetVelocity({rng->Next(-4, 4), rng->Next(6, 10)});
    }
};

struct Duel {
    std::unique_ptr<Scene> scene;
    Lcg rng;
    std::vector<BenchArrow*> arrows;

    explicit Duel(bool heldParts) {
        Time::Reset();
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        scene->AddSystem<PhysicsWorld>();
        auto wall = [&](Vec2 p, Vec2 size) {
            Node* n = scene->CreateNode("Ground");
            n->SetLocalPosition({p.x, p.y, 0});
            n->AddComponent<BoxCollider2D>()->SetSize(size);
        };
        wall({0, -6}, {40, 1});
        wall({-18, 0}, {1, 20});
        wall({18, 0}, {1, 20});

        const char* parts[12] = {"Head",       "Torso",      "R_ArmLower", "R_ArmUpper", "L_ArmLower", "L_ArmUpper",
                                 "R_LegUpper", "R_LegLower", "R_Foot",     "L_LegUpper", "L_LegLower", "L_Foot"};
        for (int f = 0; f < 3; ++f) {
            Node* fighter = scene->CreateNode("fighter");
            fighter->SetLocalPosition({-8.f + 8.f * f, -3, 0});
            if (f == 2) fighter->SetLocalScale({-1, 1, 1});
            if (heldParts) fighter->AddComponent<Sway>();
            for (int i = 0; i < 12; ++i) {
                Node* p = fighter->CreateChild(parts[i]);
                p->tag = "Enemy";
                p->layer = 9;
                p->SetLocalPosition({0.3f * static_cast<float>(i % 3) - 0.3f, 2.4f - 0.2f * static_cast<float>(i), 0});
                auto* box = p->AddComponent<BoxCollider2D>();
                box->SetSize(i == 0 ? Vec2{0.6f, 0.6f} : Vec2{0.15f, 0.5f});
                box->SetIsTrigger(true);
                if (heldParts) p->AddComponent<Rigidbody2D>()->SetConstraints(RigidbodyConstraints2D::FreezeAll);
            }
        }
        for (int i = 0; i < 20; ++i) {
            Node* n = scene->CreateNode("coin");
            n->SetLocalPosition({rng.Next(-15, 15), rng.Next(-4, 6), 0});
            auto* c = n->AddComponent<CircleCollider2D>();
            c->SetRadius(0.2f);
            c->SetBounciness(0.4f);
            auto* rb = n->AddComponent<Rigidbody2D>();
            rb->SetVelocity({rng.Next(-5, 5), rng.Next(0, 8)});
            n->AddComponent<Keeper>()->rng = &rng;
        }
        for (int i = 0; i < 60; ++i) {
            Node* n = scene->CreateNode("Arrow");
            n->tag = "Arrow";
            n->layer = 8;
            auto* sweep = n->AddComponent<SweptTrigger>();
            sweep->radius = 0.05f;
            auto* a = n->AddComponent<BenchArrow>();
            bool left = i % 2 == 0;
            a->start = {left ? -14.f : 14.f, rng.Next(-3, 1)};
            a->launch = {(left ? 1.f : -1.f) * rng.Next(14, 24), rng.Next(2, 7)};
            a->Relaunch();
            arrows.push_back(a);
        }
        for (int i = 0; i < 50; ++i) scene->Frame(kDt);  // into a steady state
    }
};

void RunDuel(benchmark::State& state, bool held) {
    Log::SetEcho(false);
    Duel duel(held);
    long hitsBefore = 0;
    for (auto* a : duel.arrows) hitsBefore += a->hits;
    for (auto _ : state) duel.scene->Frame(kDt);
    long hits = -hitsBefore;
    for (auto* a : duel.arrows) hits += a->hits;
    state.counters["trigger_hits_per_step"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
    Log::SetEcho(true);
}

void BM_FixedStep_StaticParts(benchmark::State& state) { RunDuel(state, false); }
void BM_FixedStep_HeldParts(benchmark::State& state) { RunDuel(state, true); }

}  // namespace

BENCHMARK(BM_FixedStep_StaticParts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_FixedStep_HeldParts)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
