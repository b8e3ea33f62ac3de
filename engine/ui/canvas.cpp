#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"

namespace qv {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
long g_enableSeq = 0;

DrawRect Intersect(const DrawRect& a, const DrawRect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

DrawRect PixelBounds(const Mat2D& m, const LayoutRect& r) {
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x, r.y + r.h}), m.Apply({r.x + r.w, r.y + r.h}), m.Apply({r.x + r.w, r.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Folds a node's canvas group into the state inherited from above.
void ApplyGroup(const Node* n, GroupState& g) {
    auto* cg = n->GetComponent<CanvasGroup>();
    if (!cg || !cg->enabled()) return;
    if (cg->ignoreParentGroups) g = GroupState{};
    g.alpha *= cg->alpha;
    g.interactable = g.interactable && cg->interactable;
    g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts;
}

bool HasMask(const Node* n) {
    auto* m = n->GetComponent<RectMask>();
    return m && m->enabled();
}

struct DrawState {
    DrawList& out;
    Mat2D canvasToPx;
    Color tint;
    std::vector<DrawRect> clips;
};

void DrawTree(Node* n, const LayoutRect& rect, const Mat2D& toCanvas, GroupState group, DrawState& st) {
    ApplyGroup(n, group);
    if (group.alpha <= 0.f) return;  // a faded-out panel draws nothing (it may still take touches)
    Mat2D toPx = st.canvasToPx * toCanvas;
    bool clip = HasMask(n);
    if (clip) {
        DrawRect r = PixelBounds(toPx, rect);
        if (!st.clips.empty()) r = Intersect(r, st.clips.back());
        st.clips.push_back(r);
        st.out.PushClip(r);
    }
    float ppu = std::sqrt(std::fabs(toPx.Det()));
    float rot = std::atan2(toCanvas.b, toCanvas.a) * kRad2Deg;
    n->ForEachComponent<Graphic>([&](Graphic* g) {
        if (!g->enabled()) return;
        UIDrawContext ctx{st.out, toPx, rect, st.tint * Color(1, 1, 1, group.alpha) * g->tintColor, ppu, rot};
        g->Populate(ctx);
    });
    for (size_t i = 0; i < n->children().size(); ++i) {
        Node* ch = n->children()[i].get();
        if (!ch->activeInHierarchy() || ch->destroyPending()) continue;
        if (ch->GetComponent<Canvas>()) continue;  // a nested canvas draws itself
        LayoutRect cr = LayoutChild(ch, rect);
        DrawTree(ch, cr, toCanvas * ch->LocalMatrix(), group, st);
    }
    if (clip) {
        st.clips.pop_back();
        st.out.PopClip();
    }
}

void RaycastTree(const Node* n, const LayoutRect& rect, const Mat2D& toScreen, GroupState group, Vec2 p,
                 std::vector<Graphic*>& hits) {
    ApplyGroup(n, group);
    bool mask = HasMask(n);
    bool graphic = group.blocksRaycasts && n->GetComponent<Graphic>();
    if (mask || graphic) {
        bool invertible = std::fabs(toScreen.Det()) > 1e-12f;
        Vec2 local = invertible ? toScreen.Inverse().Apply(p) : Vec2{};
        // Outside a mask nothing below can be hit (a strip's cells scrolled out of view).
        if (mask && (!invertible || !rect.Contains(local))) return;
        if (graphic && invertible)
            n->ForEachComponent<Graphic>([&](Graphic* g) {
                if (g->raycastTarget && g->enabled() && g->HitTest(local, rect)) hits.push_back(g);
            });
    }
    for (size_t i = 0; i < n->children().size(); ++i) {
        Node* ch = n->children()[i].get();
        if (!ch->activeInHierarchy() || ch->destroyPending()) continue;
        if (ch->GetComponent<Canvas>()) continue;
        LayoutRect cr = LayoutChild(ch, rect);
        RaycastTree(ch, cr, toScreen * ch->LocalMatrix(), group, p, hits);
    }
}
}  // namespace

float Canvas::ScaleFor(float width, float height, Vec2 reference) {
    if (width <= 0 || height <= 0 || reference.x <= 0 || reference.y <= 0) return 1.f;
    float aspect = width / height, refAspect = reference.x / reference.y;
    return aspect > refAspect + 1e-6f ? height / reference.y : width / reference.x;
}

float Canvas::scaleFactor() const {
    return ScaleFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height), referenceResolution);
}

Vec2 Canvas::size() const {
    float s = scaleFactor();
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const { return p / scaleFactor(); }
Vec2 Canvas::CanvasToScreen(Vec2 p) const { return p * scaleFactor(); }
Mat2D Canvas::CanvasToScreenMatrix() const {
    float s = scaleFactor();
    return {s, 0, 0, s, 0, 0};
}

void Canvas::OnEnable() {
    auto& reg = Registry();
    if (std::find(reg.begin(), reg.end(), this) == reg.end()) reg.push_back(this);
    enableSeq_ = ++g_enableSeq;
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

std::vector<Canvas*> Canvas::Ordered(const Scene* scene) {
    // The layer index is looked up once per canvas, not once per comparison.
    struct Keyed {
        int layer, order;
        long seq;
        Canvas* canvas;
    };
    std::vector<Keyed> keyed;
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && (!scene || c->scene() == scene))
            keyed.push_back({SortingLayers::IndexOf(c->sortingLayer), c->sortingOrder, c->enableSeq_, c});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed) out.push_back(k.canvas);
    return out;
}

void Canvas::Draw(DrawList& out, const RenderContext& ctx) {
    if (!node() || Screen::width <= 0 || Screen::height <= 0) return;
    // Layout follows the screen size (as hit testing does); a target of another size (a
    // screenshot) gets the same picture scaled.
    float kx = static_cast<float>(ctx.targetWidth) / static_cast<float>(Screen::width);
    float ky = static_cast<float>(ctx.targetHeight) / static_cast<float>(Screen::height);
    float s = scaleFactor();
    DrawState st{out, Mat2D{kx * s, 0, 0, -ky * s, 0, static_cast<float>(ctx.targetHeight)}, tint, {}};
    DrawTree(node(), rect(), Mat2D{}, GroupState{}, st);
}

void Canvas::RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits) const {
    if (!node()) return;
    RaycastTree(node(), rect(), CanvasToScreenMatrix(), GroupState{}, screenPoint, hits);
}

GroupState GroupStateOf(const Node* node) {
    std::vector<const Node*> chain;
    for (const Node* n = node; n; n = n->parent()) {
        chain.push_back(n);
        if (n->GetComponent<Canvas>()) break;
    }
    GroupState g;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) ApplyGroup(*it, g);
    return g;
}

}  // namespace qv
