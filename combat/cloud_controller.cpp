#include "combat/cloud_controller.hpp"

#include "core/game_controller.hpp"
#include "engine/core/math.hpp"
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
    const float step = qv::Time::smoothDeltaTime;
    // The clouds hang under this layer: its world matrix, inverse and depth are worked out once
    // per frame instead of once per cloud and per direction. Each cloud's move is the same
    // arithmetic as reading its world position and writing it back.
    const qv::Node* layer = node();
    const qv::Mat2D toWorld = layer->WorldMatrix();
    const qv::Mat2D toLocal = toWorld.Inverse();
    const float layerZ = layer->GetPosition().z;
    for (Cloud& c : clouds) {
        qv::Node* n = c.cloud.get();
        if (!n) continue;
        if (n->parent() != layer) {
            qv::Vec3 p = n->GetPosition();
            p.x -= step * c.speed;
            if (cameraX - p.x > width + kWrapMargin) p.x = -p.x;
            n->SetPosition(p);
            continue;
        }
        const qv::Vec3 local = n->localPosition();
        const qv::Vec2 w = toWorld.Apply(local.xy());
        qv::Vec3 p{w.x, w.y, layerZ + local.z};
        p.x -= step * c.speed;
        if (cameraX - p.x > width + kWrapMargin) p.x = -p.x;
        const qv::Vec2 back = toLocal.Apply(p.xy());
        n->SetLocalPosition({back.x, back.y, p.z - layerZ});
    }
}
