/*
 * Turns a scene into one draw list per frame and hands it to a target. Render calls Build, which
 * walks the node tree once with Collect, picks the camera, sorts what was gathered and lets each
 * item draw with either a world or a screen context. The list, items, camera and clear colour are
 * members refilled by each Build, so the accessors describe the last one. Items hold raw component
 * pointers that are followed only inside Build.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/painter.hpp"
#include "engine/render/render_target.hpp"

namespace qv {
namespace {
// Depth-first, parent before children. An inactive or dying node ends the search of its whole
// subtree, and a filled `out` stops the remaining calls at once.
void FindFirstCamera(Node* n, Camera*& out) {
    if (out || !n->activeInHierarchy() || n->destroyPending()) return;
    for (auto& c : n->components())
        if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->enabled() && !cam->destroyPending()) {
            out = cam;
            return;
        }
    for (auto& ch : n->children()) FindFirstCamera(ch.get(), out);
}
}  // namespace

Camera* Renderer::FindCamera(Scene& scene) {
    if (Camera* m = Camera::main; m && m->scene() == &scene && m->isActiveAndEnabled() && !m->destroyPending()) return m;
    Camera* found = nullptr;
    FindFirstCamera(scene.root(), found);
    return found;
}

void Renderer::Collect(Node* n, Scene& scene) {
    if (!n->activeInHierarchy() || n->destroyPending()) return;
    // -1e30 marks a position not read yet, so nodes without a renderable never ask for one and
    // several renderables on a node share a single read.
    float z = -1e30f;
    for (auto& c : n->components()) {
        Behaviour* b = c.get();
        if (!b->enabled() || b->destroyPending()) continue;
        if (auto* r = dynamic_cast<Renderable*>(b)) {
            if (z == -1e30f) z = n->GetPosition().z;
            items_.push_back({r, SortingLayers::IndexOf(r->sortingLayer), r->sortingOrder, z, seq_++});
        } else if (!firstCamera_) {
            if (auto* cam = dynamic_cast<Camera*>(b)) firstCamera_ = cam;
        }
    }
    for (auto& ch : n->children()) Collect(ch.get(), scene);
}

const DrawList& Renderer::Build(Scene& scene, int width, int height) {
    list_.Clear();
    items_.clear();
    seq_ = 0;
    firstCamera_ = nullptr;
    Collect(scene.root(), scene);
    camera_ = nullptr;
    if (Camera* m = Camera::main; m && m->scene() == &scene && m->isActiveAndEnabled() && !m->destroyPending()) camera_ = m;
    else camera_ = firstCamera_;

    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // further back first
        // std::sort is not stable; the unique seq settles ties, so equal items keep tree order
        // from frame to frame.
        return a.seq < b.seq;
    });

    RenderContext world;
    world.targetWidth = width;
    world.targetHeight = height;
    RenderContext screen = world;
    screen.worldToPixels = Mat2D{};
    screen.pixelsPerUnit = 1.f;
    if (camera_) {
        world.worldToPixels = camera_->WorldToPixels(width, height);
        world.pixelsPerUnit = camera_->pixelsPerUnit(height);
        world.camera = camera_;
        screen.camera = camera_;
        clear_ = camera_->backgroundColor;
        warnedNoCamera_ = false;
    } else {
        clear_ = Color::Black();
        if (!warnedNoCamera_ && !items_.empty()) Log::Warning("Render: the scene has no active camera; only screen-space layers drawn");
        warnedNoCamera_ = true;
    }
    for (const Item& it : items_) {
        bool ss = it.r->screenSpace();
        if (!ss && !camera_) continue;
        it.r->Draw(list_, ss ? screen : world);
    }
    return list_;
}

void Renderer::Render(Scene& scene, RenderTarget& target) {
    if (!target.valid()) return;
    // The flag is static and read while renderables draw, so it is set for Build alone and put
    // back before Play, which only replays the finished list.
    bool soft = PixelPaint::antialias;
    PixelPaint::antialias = softEdges && target.softEdges();
    Build(scene, target.width(), target.height());
    PixelPaint::antialias = soft;
    target.Play(list_, clear_);
}

}  // namespace qv
