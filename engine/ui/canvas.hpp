#pragma once
// The interface's drawing surface: a screen-space renderable on the "UI" sorting layer that lays
// out and draws its subtree in tree order (later children on top) in reference units scaled to
// the screen. The canvas node's own transform is ignored; its rect is the whole screen.
#include <memory>
#include <vector>

#include "engine/render/renderable.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv {

class Graphic;
class Scene;

class Canvas : public Renderable {
public:

    Vec2 referenceResolution{1280, 720};

    bool screenSpace() const override { return true; }
    void Draw(DrawList& out, const RenderContext& ctx) override;
    void OnEnable() override;
    void OnDisable() override;

    // Reference units to pixels for a screen: match the height when the screen is wider than the
    // reference aspect, else match the width.
    static float ScaleFor(float width, float height, Vec2 reference = {1280, 720});
    // For the current Screen size.
    float scaleFactor() const;
    Vec2 size() const;           // canvas units
    LayoutRect rect() const { Vec2 s = size(); return {0, 0, s.x, s.y}; }
    Vec2 ScreenToCanvas(Vec2 screenPoint) const;
    Vec2 CanvasToScreen(Vec2 canvasPoint) const;
    Mat2D CanvasToScreenMatrix() const;

    // Enabled canvases of a scene ordered back to front (sorting layer, order in layer, then the
    // order they were switched on); null scene: every scene.
    static std::vector<Canvas*> Ordered(const Scene* scene);
    // The same into `out` (cleared first), without allocating once it has grown.
    static void Ordered(const Scene* scene, std::vector<Canvas*>& out);

    // Topmost-last list of the raycast targets under a screen point on this canvas (active,
    // enabled, not blocked by a canvas group, inside every mask above them).
    void RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits) const;
    // The same walk without the remembered lookups and transforms (to check them against).
    void RaycastAllUncached(Vec2 screenPoint, std::vector<Graphic*>& hits) const;

    Canvas();
    ~Canvas() override;

private:
    struct RaycastMemo;
    long enableSeq_ = 0;
    // What the last hit tests found per element; see canvas.cpp.
    mutable std::unique_ptr<RaycastMemo> memo_;
};

// Multiplied alpha and flags of the canvas groups above (and on) a node, up to its canvas.
struct GroupState {
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const Node* node);
// Its `interactable` alone, found without working out the rest (buttons ask every frame).
bool GroupInteractable(const Node* node);

}  // namespace qv
