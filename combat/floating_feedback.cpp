/*
 * Times two short-lived effects. Begin resets the age and starts the clock; Update does nothing
 * until then, and hands the node to GiveBack when time is up.
 */
#include "combat/floating_feedback.hpp"

#include "combat/combat_host.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace {
void GiveBack(qv::Node* n) {
    if (qv::ObjectPool* pool = qv::ObjectPool::instance)
        pool->Recycle(n);
    else if (n->scene())
        n->scene()->Destroy(n);
}
}  // namespace

void FloatingText::Begin(float timeWait) {
    fullScale = node()->localScale();
    node()->SetLocalScale({0, 0, fullScale.z});
    age = 0.f;
    lifetime = timeWait;
    running = true;
}

void FloatingText::Update() {
    if (!running) return;
    age += qv::Time::deltaTime;
    // A zero tween time shows full size at once and avoids dividing by zero.
    const float t = timeTweenY > 0.f ? qv::Mathf::Clamp01(age / timeTweenY) : 1.f;
    node()->SetLocalScale({fullScale.x * t, fullScale.y * t, fullScale.z});
    if (age >= lifetime) {
        running = false;
        // Restored because the next Begin reads its full scale from the node; a lifetime of 0.1
        // with a 0.25 tween would otherwise leave 0.4 of it.
        node()->SetLocalScale(fullScale);
        GiveBack(node());
    }
}

void FlyingCoin::Begin() {
    age = 0.f;
    running = true;
    if (auto* rb = node()->GetComponent<qv::Rigidbody2D>()) rb->SetSimulated(true);
}

void FlyingCoin::Update() {
    if (!running) return;
    age += qv::Time::deltaTime;
    if (age < flightSeconds) return;
    running = false;
    GiveBack(node());
}
