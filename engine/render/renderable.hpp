#pragma once
// Anything drawn: the renderer gathers active renderables, orders them by sorting layer, order in
// layer, z and tree order, and lets each add to the frame's draw list.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/draw_list.hpp"
#include "engine/core/math.hpp"

namespace qv {

class Camera;

struct RenderContext {
    Mat2D worldToPixels;     // world units to target pixels (y down)
    float pixelsPerUnit = 36.f;
    int targetWidth = 1280;  // pixels
    int targetHeight = 720;
    const Camera* camera = nullptr;
};

class Renderable : public Behaviour {
public:
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    // Multiplies every colour the renderable draws: fades and colour tweens of any renderer.
    Color tint = Color::White();
    // Screen-space renderables (a UI canvas) draw in target pixels and ignore the camera.
    virtual bool screenSpace() const { return false; }
    virtual void Draw(DrawList& out, const RenderContext& ctx) = 0;
};

// Sorting layers, back to front. Unknown names sort with "Default".
struct SortingLayers {
    static inline std::vector<std::string> names{"Background", "Default", "Foreground", "UI", "Overlay"};
    static int IndexOf(const std::string& name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return 1;
    }
};

}  // namespace qv
