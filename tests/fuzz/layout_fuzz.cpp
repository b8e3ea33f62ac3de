// Interface layouts (content/ui/*.json), built under a canvas and drawn once.
#include "engine/core/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_layout.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(layout) {
    // Scene and canvas are built once and shared by all inputs.
    static qv::Scene* scene = [] {
        auto* s = new qv::Scene();
        s->MakeActive();
        return s;
    }();
    static qv::Canvas* canvas = scene->CreateNode("Canvas")->AddComponent<qv::Canvas>();
    qv::Node* root = qv::UILayout::LoadString(std::string(fuzz::Text(data, size)), canvas->node(), "fuzz");
    if (root) {
        scene->Frame(1 / 60.f);
        // The built tree is removed after its one frame. Otherwise nodes from earlier inputs would
        // pile up under the shared canvas and be drawn again.
        scene->DestroyImmediate(root);
    }
    return 0;
}
