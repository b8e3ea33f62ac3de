/*
 * Encloses the view with three box colliders and keeps them at its edges. Awake creates the wall
 * nodes, records the camera's position and places the walls; LateUpdate places them again when the
 * screen's pixel size differs from the one last used. PlaceWalls does the measuring for both.
 */
#include "combat/create_edge.hpp"

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"

namespace {

// The collider keeps its default size; PlaceWalls sizes the wall through the node's scale.
qv::Ref<qv::Node> MakeWall(qv::Node& parent, const char* name) {
    qv::Node* n = parent.CreateChild(name);
    n->layer = CreateEdge::kWallLayer;
    n->AddComponent<qv::BoxCollider2D>();
    return n;
}

}  // namespace

qv::Camera* CreateEdge::FindCamera() const {
    if (qv::Camera::main) return qv::Camera::main;
    // Built before the camera woke (the scene wakes in tree order): the scene's own camera.
    return scene() ? qv::Renderer::FindCamera(*scene()) : nullptr;
}

void CreateEdge::Awake() {
    rightCollider = MakeWall(*node(), "RightCollider");
    leftCollider = MakeWall(*node(), "LeftCollider");
    bottomCollider = MakeWall(*node(), "BottomCollider");
    qv::Camera* camera = FindCamera();
    if (!camera) {
        qv::Log::Warning("CreateEdge: no camera; the screen walls are not placed");
        return;
    }
    // Must be recorded before PlaceWalls, which positions every wall relative to it.
    cameraPos = camera->node()->GetPosition();
    PlaceWalls(*camera);
}

void CreateEdge::LateUpdate() {
    if (qv::Screen::width == placedWidth_ && qv::Screen::height == placedHeight_) return;
    if (qv::Camera* camera = FindCamera()) PlaceWalls(*camera);
}

void CreateEdge::PlaceWalls(const qv::Camera& camera) {
    placedWidth_ = qv::Screen::width;
    placedHeight_ = qv::Screen::height;
    const float w = static_cast<float>(qv::Screen::width), h = static_cast<float>(qv::Screen::height);
    const qv::Vec3 origin = camera.ScreenToWorldPoint({0.f, 0.f, 0.f});
    // Taking lengths of the differences makes the result independent of where the camera is. A
    // view 20 by 10 units gives a screenSize of {10, 5}.
    const qv::Vec2 across = (camera.ScreenToWorldPoint({w, 0.f, 0.f}) - origin).xy();
    const qv::Vec2 up = (camera.ScreenToWorldPoint({0.f, h, 0.f}) - origin).xy();
    screenSize = {across.Length() * 0.5f, up.Length() * 0.5f};

    // The walls stand about the camera's rest position, not wherever a kick has it this frame.
    if (qv::Node* r = rightCollider.get()) {
        r->SetLocalScale({colDepth, 2.f * screenSize.y, colDepth});
        // The centre is pushed out by half the wall's thickness so that its inner face lies on the
        // edge: with the camera at x = 0, half width 10 and depth 4, the centre is at 12 and a
        // unit box starts at 10.
        r->SetPosition({cameraPos.x + screenSize.x + r->localScale().x * 0.5f, cameraPos.y, zPosition});
    }
    if (qv::Node* l = leftCollider.get()) {
        l->SetLocalScale({colDepth, 2.f * screenSize.y, colDepth});
        l->SetPosition({cameraPos.x - screenSize.x - l->localScale().x * 0.5f, cameraPos.y, zPosition});
    }
    if (qv::Node* b = bottomCollider.get()) {
        b->SetLocalScale({2.f * screenSize.x, colDepth, colDepth});
        b->SetPosition({cameraPos.x, cameraPos.y - screenSize.y - b->localScale().y * 0.5f, zPosition});
    }
}
