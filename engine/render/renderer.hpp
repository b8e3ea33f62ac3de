#pragma once
// Draws a scene: gathers its active renderables, orders them (sorting layer, order in layer,
// world z with larger z further back, then tree order), fills one reused draw list and plays it
// on a target, cleared to the camera's background colour.
#include <vector>

#include "engine/core/draw_list.hpp"
#include "engine/render/renderable.hpp"

namespace qv {

class Scene;
class RenderTarget;

class Renderer {
public:
    // Builds the frame for a target of this size; the list stays valid until the next Build.
    const DrawList& Build(Scene& scene, int width, int height);
    // Build and play on the target (Present is the caller's, once per shown frame).
    void Render(Scene& scene, RenderTarget& target);
    // One-pixel soft edges on shapes, lines and trails where the target supports them.
    bool softEdges = true;

    const DrawList& drawList() const { return list_; }
    Color clearColor() const { return clear_; }
    // The camera used by the last Build (null: none, world renderables were skipped).
    Camera* camera() const { return camera_; }
    int lastRenderableCount() const { return static_cast<int>(items_.size()); }

    // The camera a scene is seen through: Camera::main when it belongs to the scene, else the
    // scene's first active camera in tree order.
    static Camera* FindCamera(Scene& scene);

private:
    struct Item {
        Renderable* r;
        int layer;
        int order;
        float z;
        int seq;
    };
    void Collect(Node* n, Scene& scene);
    DrawList list_;
    std::vector<Item> items_;
    Camera* camera_ = nullptr;
    Camera* firstCamera_ = nullptr;
    Color clear_ = Color::Black();
    int seq_ = 0;
    bool warnedNoCamera_ = false;
};

}  // namespace qv
