#include "combat/barrier_controller.hpp"

#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

// The match manager may place the obstacle before it was ever shown (so before it woke): the
// authored position is taken by whichever comes first.
void BarrierController::KeepStartPosition() {
    if (startKnown_) return;
    startPos = node()->GetPosition().xy();
    startKnown_ = true;
}

void BarrierController::Awake() {
    dirMove = {0.f, -1.f, 0.f};
    countMove = 0;
    KeepStartPosition();
}

void BarrierController::OnStart() {
    KeepStartPosition();
    countMove = 0;
    isRotate = false;
    node()->SetPosition({startPos.x, startPos.y, 0.f});
    node()->SetRotation(0.f);
    // Whatever hangs on the obstacle was stuck in it during an earlier level.
    std::vector<qv::Node*> stuck;
    for (const auto& child : node()->children())
        if (!child->destroyPending()) stuck.push_back(child.get());
    for (qv::Node* n : stuck) {
        if (qv::ObjectPool::instance)
            qv::ObjectPool::instance->Recycle(n);
        else
            node()->scene()->Destroy(n);
    }
}

void BarrierController::Update() {
    Move(qv::Time::deltaTime * speedMove);
    if (isRotate) node()->SetRotation(node()->GetRotation() + qv::Time::smoothDeltaTime * speedRotate);
}

void BarrierController::Move(float step) {
    qv::Vec3 p = node()->GetPosition();
    if (p.y <= minAndMaxY.x) {
        // A turn counts once: frames that do not move (a paused game) leave it at the bottom
        // without adding turns.
        if (dirMove.y < 0.f) {
            ++countMove;
            if (countMove >= kTurnsBeforeSpin) isRotate = true;
        }
        dirMove = {0.f, 1.f, 0.f};
    } else if (p.y >= minAndMaxY.y) {
        dirMove = {0.f, -1.f, 0.f};
    }
    node()->SetPosition({p.x, p.y + dirMove.y * step, 0.f});
}
