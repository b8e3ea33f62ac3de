#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/trail_renderer.hpp"
#include "render_fixture.hpp"

using namespace qv;
using qv::test::RenderFixture;

namespace {
struct ParticleTest : RenderFixture {
    ParticleSystem* AddSystem(Vec3 pos = {}) {
        Node* n = scene->CreateNode("fx");
        n->SetLocalPosition(pos);
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->SetRandomSeed(42);
        return ps;
    }
    void Step(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) scene->Frame(dt, [&] { Draw(); });
    }
};
using TrailTest = ParticleTest;
}  // namespace

TEST_F(ParticleTest, BurstEmitsItsCountAndParticlesDieAtTheirLifetime) {
    auto* ps = AddSystem();
    ps->looping = false;
    ps->duration = 1.f;
    ps->rateOverTime = 0;
    ps->startLifetime = 0.5f;
    ps->bursts = {{0.f, 30, 30, 1, 0.f}, {0.25f, 5, 5, 2, 0.1f}};
    Step(1);  // plays on its first frame
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 30);
    Step(14);  // t = 0.25: the second burst's first cycle
    EXPECT_EQ(ps->particleCount(), 35);
    Step(6);  // t = 0.35: its second cycle
    EXPECT_EQ(ps->particleCount(), 40);
    Step(12);  // t = 0.55: the first 30 are past their 0.5 s
    EXPECT_EQ(ps->particleCount(), 10);
    Step(60);  // duration over, everything dead: the system stops by itself
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isAlive());
    // Play again restarts the cycle.
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, RateRangesLoopingStopAndClear) {
    auto* ps = AddSystem();
    ps->rateOverTime = 100;
    ps->duration = 0.5f;
    ps->looping = true;
    ps->startLifetime = {0.2f, 0.4f};
    ps->startSpeed = {2.f, 4.f};
    ps->startSize = {0.1f, 0.3f};
    ps->maxParticles = 1000;
    Step(60);  // 1 s, two cycles
    EXPECT_TRUE(ps->isPlaying());
    int n = ps->particleCount();
    EXPECT_GT(n, 15);  // about 100/s * 0.3 s mean lifetime
    EXPECT_LT(n, 45);
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.lifetime, 0.2f);
        EXPECT_LE(p.lifetime, 0.4f);
        EXPECT_GE(p.size, 0.1f - 1e-5f);
        EXPECT_LE(p.size, 0.3f + 1e-5f);
        EXPECT_LE(p.age, p.lifetime);
    }
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());  // live particles finish
    Step(30);
    EXPECT_FALSE(ps->isAlive());
    ps->Play();
    Step(10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->maxParticles = 5;
    ps->Emit(50);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Clear();
    // Hiding clears; showing again plays afresh when playOnAwake.
    ps->Play();
    ps->Emit(3);
    ps->node()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->node()->SetActive(true);
    Step(1);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleTest, GravityShapeAndSpaces) {
    auto* ps = AddSystem({2, 0, 0});
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->startSpeed = 0;
    ps->startLifetime = 10;
    ps->gravityModifier = 1;
    ps->shape = EmitterShape::Circle;
    ps->shapeRadius = 1;
    ps->simulationSpace = SimulationSpace::World;
    Step(1);
    EXPECT_FALSE(ps->isPlaying());  // playOnAwake off
    ps->Emit(20);
    for (const Particle& p : ps->particles()) EXPECT_LE(Vec2::Distance(p.position, {2, 0}), 1.f + 1e-4f);
    std::vector<Particle> before = ps->particles();
    ps->node()->SetLocalPosition({-50, 0, 0});  // world particles stay where they were emitted
    Step(30);                                  // 0.5 s of free fall: 0.5 * 9.81 * 0.25 below
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(ps->particles()[i].position.x, before[i].position.x, 1e-4f);
        EXPECT_NEAR(ps->particles()[i].position.y, before[i].position.y - 1.22625f, 0.05f);
    }
    // Cone along +y: start velocities point up within the angle.
    ps->Clear();
    ps->shape = EmitterShape::Cone;
    ps->shapeAngle = 20;
    ps->startSpeed = 5;
    ps->gravityModifier = 0;
    ps->Emit(50);
    for (const Particle& p : ps->particles()) {
        float ang = std::atan2(p.velocity.x, p.velocity.y) * kRad2Deg;
        EXPECT_LE(std::fabs(ang), 20.f + 1e-3f);
        EXPECT_NEAR(p.velocity.Length(), 5.f, 1e-3f);
    }
}

TEST_F(ParticleTest, DrawsItsShapesAndLeavesGameRandomnessAlone) {
    Random::InitState(1234);
    float expected = Random::Value();
    Random::InitState(1234);
    for (ParticleShape shape : {ParticleShape::Circle, ParticleShape::Square, ParticleShape::Star, ParticleShape::Spark}) {
        auto* ps = AddSystem();
        ps->playOnAwake = false;
        ps->particleShape = shape;
        ps->startSize = 2.f;
        ps->startSpeed = 0.f;
        ps->startColor = Color(0, 1, 0, 1);
        ps->shape = EmitterShape::Box;
        ps->shapeBox = {0, 0};
        ps->Emit(1);
        Draw();
        EXPECT_EQ(At({0, 0}).g, 255) << static_cast<int>(shape);
        scene->DestroyImmediate(ps->node());
    }
    EXPECT_EQ(Random::Value(), expected);  // the particles drew nothing from the game's generator
}

TEST_F(TrailTest, DropsPointsOlderThanItsTime) {
    Node* arrow = scene->CreateNode("arrow");
    auto* trail = arrow->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    trail->startWidth = 0.4f;
    trail->startColor = Color(1, 0, 0, 1);
    trail->endColor = Color(1, 0, 0, 1);
    for (int i = 0; i < 20; ++i) {
        arrow->SetLocalPositionX(i * 0.5f);
        scene->Frame(1.f / 60.f, [&] { Draw(); });
    }
    // 20 frames at 1/60 s: every point is younger than 0.5 s, one per frame.
    EXPECT_EQ(trail->positionCount(), 20);
    EXPECT_TRUE(At({5.25f, 0}).r > 200);  // the ribbon between two samples is drawn
    for (int i = 20; i < 60; ++i) {
        arrow->SetLocalPositionX(i * 0.5f);
        scene->Frame(1.f / 60.f, [&] { Draw(); });
    }
    // Only the last 0.5 s (30 frames, 31 with the boundary) remain; the oldest is recent enough.
    EXPECT_LE(trail->positionCount(), 31);
    EXPECT_GE(trail->positionCount(), 30);
    EXPECT_GE(trail->GetPosition(0).x, (59 - 30) * 0.5f);
    EXPECT_LT(At({5.25f, 0}).r, 50);  // the old part is gone from the frame

    // Standing still adds no points (minVertexDistance), and they all age out.
    for (int i = 0; i < 40; ++i) scene->Frame(1.f / 60.f, [&] { Draw(); });
    EXPECT_LE(trail->positionCount(), 1);
    // Not emitting: no new points, and the last one ages out after `time`.
    trail->emitting = false;
    arrow->SetLocalPositionX(0);
    for (int i = 0; i < 31; ++i) scene->Frame(1.f / 60.f);
    EXPECT_EQ(trail->positionCount(), 0);
    // Clear and re-show start without the old streak.
    trail->emitting = true;
    scene->Frame(1.f / 60.f);
    arrow->SetLocalPositionX(3);
    scene->Frame(1.f / 60.f);
    EXPECT_EQ(trail->positionCount(), 2);
    arrow->SetActive(false);
    arrow->SetActive(true);
    EXPECT_EQ(trail->positionCount(), 0);
}
