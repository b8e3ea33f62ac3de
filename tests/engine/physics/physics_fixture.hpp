#pragma once
// A fresh scene with a physics world per test, and small behaviours that record what they hear.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"

namespace qv::physics_test {

// Writes "<who> enter <other name>" / "<who> exit <other name>" to a shared log.
struct TriggerLog : Behaviour {
    std::vector<std::string>* out = nullptr;
    std::string who;
    std::function<void(Collider2D&)> onEnter;
    std::function<void(Collider2D&)> onExit;
    void OnTriggerEnter(Collider2D& other) override {
        if (out) out->push_back(who + " enter " + other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider2D& other) override {
        if (out) out->push_back(who + " exit " + other.name());
        if (onExit) onExit(other);
    }
};

// Moves its node by a fixed amount each fixed step, as a game mover does.
struct StepMover : Behaviour {
    Vec2 perStep;
    void FixedUpdate() override {
        Vec3 p = node()->GetPosition();
        node()->SetPosition({p.x + perStep.x, p.y + perStep.y, p.z});
    }
};

struct PhysicsTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    PhysicsWorld* world = nullptr;
    std::vector<std::string> log;

    void SetUp() override {
        Time::Reset();
        Log::Clear();
        Log::SetEcho(false);
        Physics2D::ResetLayerCollisions();
        Physics2D::queriesHitTriggers = true;
        Physics2D::autoSyncTransforms = true;
        scene = std::make_unique<Scene>();
        scene->MakeActive();
        world = scene->AddSystem<PhysicsWorld>();
    }
    void TearDown() override {
        scene.reset();
        Physics2D::ResetLayerCollisions();
        Log::SetEcho(true);
    }

    // One frame of exactly one fixed step.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) scene->Frame(Time::fixedDeltaTime);
    }

    Node* MakeNode(const std::string& name, Vec2 pos, Node* parent = nullptr, float rot = 0, Vec2 scale = {1, 1}) {
        Node* n = scene->CreateNode(name, parent);
        n->SetLocalPosition({pos.x, pos.y, 0});
        n->SetLocalRotation(rot);
        n->SetLocalScale({scale.x, scale.y, 1});
        return n;
    }

    BoxCollider2D* AddBox(Node* n, Vec2 size, bool trigger = false, Vec2 offset = {}) {
        auto* b = n->AddComponent<BoxCollider2D>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        b->SetOffset(offset);
        return b;
    }

    Rigidbody2D* AddBody(Node* n, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
        auto* rb = n->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        return rb;
    }

    TriggerLog* Listen(Node* n, const std::string& who) {
        auto* t = n->AddComponent<TriggerLog>();
        t->out = &log;
        t->who = who;
        return t;
    }

    int Count(const std::string& line) const {
        int c = 0;
        for (const auto& l : log) c += l == line;
        return c;
    }
};

inline Vec2 P(const Node* n) { return n->GetPosition().xy(); }
// Direction of the node's drawn +x axis, degrees.
inline float DrawnAngle(const Node* n) {
    Mat2D m = n->WorldMatrix();
    return std::atan2(m.b, m.a) * kRad2Deg;
}

}  // namespace qv::physics_test
