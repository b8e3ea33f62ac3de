#include "combat/cloud_controller.hpp"

#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"

namespace {

// World x of the right edge of the view at rest: the game state's, else the camera's half width
// (the camera rests at the origin).
float RightEdge(const qv::Camera* camera) {
    if (GameController* gc = GameController::instance; gc && gc->width > 0.f) return gc->width;
    if (camera) return camera->HalfExtents().x;
    return 10.f * 16.f / 9.f;
}

}  // namespace

void CloudController::Update() {
    const qv::Camera* camera = qv::Camera::main;
    const float cameraX = camera ? camera->node()->GetPosition().x : 0.f;
    const float width = RightEdge(camera);
    for (Cloud& c : clouds) {
        qv::Node* n = c.cloud.get();
        if (!n) continue;
        qv::Vec3 p = n->GetPosition();
        p.x -= qv::Time::smoothDeltaTime * c.speed;
        if (cameraX - p.x > width + kWrapMargin) p.x = -p.x;
        n->SetPosition(p);
    }
}
