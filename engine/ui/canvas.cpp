#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/ui_changes.hpp"

namespace qv {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
long g_enableSeq = 0;
uint64_t g_registryVersion = 0;  // changes whenever a canvas joins, leaves or is switched on again

// Every hit test asks for the canvases in order, and they are sorted by public fields (layer,
// order) that rarely change. The sorted registry is kept with the keys it was sorted by and
// sorted again when the registry, the layer names or any canvas's layer or order differ.
struct OrderCache {
    uint64_t version = ~uint64_t{0};
    std::vector<std::string> layerNames;
    struct Keys {
        std::string layer;
        int order;
    };
    std::vector<Keys> keys;  // registry order
    std::vector<Canvas*> sorted;
};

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
    if (cg->ignoreParentGroups()) g = GroupState{};
    g.alpha *= cg->alpha;
    g.interactable = g.interactable && cg->interactable();
    g.blocksRaycasts = g.blocksRaycasts && cg->blocksRaycasts();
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

// The plain walk: every element laid out, looked up and transformed on the way.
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
                if (g->raycastTarget() && g->enabled() && g->HitTest(local, rect)) hits.push_back(g);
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

// The hit test runs several times a frame (each finger, the game asking whether a touch is on
// the interface, the autoplay looking at its buttons) over an interface that changes in few
// frames. So a canvas keeps what its tree reduces to for hit testing: the raycast targets and
// masks in tree order, each with its screen-to-local transform and rect (its hit list). It is made
// anew when the interface-changed stamp (UIChanges) or the screen moved, and a hit test between
// walks that list instead of the tree. What the list does not fix is read at each test: a
// graphic's `enabled` and its own HitTest.
//
// Making the list walks the tree through per-element records that keep what the lookups found
// for the node's components and its local-to-screen transform with the values it was made from;
// a record is used only while its node, component list and those values are the same.
namespace {
// One line of a canvas's hit list: a raycast target, or a mask whose rect must hold the point
// for anything up to `end` to be hit.
struct HitEntry {
    Mat2D inverse;  // screen to the element's local units
    LayoutRect rect;
    Graphic* graphic;  // null: a mask
    size_t end;        // a mask: the index after everything below it
};

struct Record {
    // A record belongs to a child slot, not to a node: whatever node is in the slot, only values
    // of that node are compared, so a node replaced or moved there is simply looked at anew.
    // The node's components stamp when they were looked up (0: not yet): it changes with every
    // component attached or marked for destruction, and no two nodes share one.
    uint64_t componentsStamp = 0;
    CanvasGroup* canvasGroup = nullptr;
    RectMask* rectMask = nullptr;
    UIRect* layout = nullptr;
    bool nestedCanvas = false;
    std::vector<Graphic*> graphics;  // in attachment order
    // Local to screen, made from the parent's (the parent record's `placing` then) and the
    // node's local values.
    struct Local {
        float rotation, scaleX, scaleY, x, y;
    };
    bool placed = false;
    Local from{};
    uint64_t fromPlacing = 0;
    Mat2D toScreen;
    uint64_t placing = 0;  // counts the times `toScreen` was made anew
    bool inverted = false;  // `invertible` and `inverse` are those of `toScreen`
    bool invertible = false;
    Mat2D inverse;
    std::vector<Record> children;  // by child index

    void LookUp(const Node* n) {
        if (componentsStamp == n->componentsStamp()) return;
        componentsStamp = n->componentsStamp();
        canvasGroup = n->GetComponent<CanvasGroup>();
        rectMask = n->GetComponent<RectMask>();
        layout = n->GetComponent<UIRect>();
        nestedCanvas = n->GetComponent<Canvas>() != nullptr;
        graphics.clear();
        n->ForEachComponent<Graphic>([&](Graphic* g) { graphics.push_back(g); });
    }

    void Place(const Mat2D& toScreenNow) {
        if (placed && std::memcmp(&toScreenNow, &toScreen, sizeof toScreen) == 0) return;
        toScreen = toScreenNow;
        placed = true;
        ++placing;
        inverted = false;
    }

    void Place(const Node* n, const Record& parent) {
        const Vec3 &pos = n->localPosition(), &scale = n->localScale();
        Local now{n->localRotation(), scale.x, scale.y, pos.x, pos.y};
        if (placed && fromPlacing == parent.placing && std::memcmp(&now, &from, sizeof now) == 0) return;
        from = now;
        fromPlacing = parent.placing;
        toScreen = parent.toScreen * n->LocalMatrix();
        placed = true;
        ++placing;
        inverted = false;
    }

    // The plain walk's decisions for this subtree, without a point: what it would test, in the
    // order it would test it. This record is checked for `n` and placed by the caller. Every node
    // read is watched, so a change to it moves the stamp the list is kept with.
    //
    // Returns whether the subtree is inert: it gave no line, holds no mask, no raycast target and
    // nothing hidden, so no move or showing inside it can give one. Its nodes are then watched for
    // their structure alone (a decoration turning or an animated figure costs no new list); the
    // structure changes that could make it matter move every list.
    bool Collect(const Node* n, const LayoutRect& rect, GroupState group, uint32_t watcher, std::vector<HitEntry>& out) {
        if (CanvasGroup* cg = canvasGroup; cg && cg->enabled()) {
            if (cg->ignoreParentGroups()) group = GroupState{};
            group.interactable = group.interactable && cg->interactable();
            group.blocksRaycasts = group.blocksRaycasts && cg->blocksRaycasts();
        }
        bool clip = rectMask && rectMask->enabled();
        bool targets = std::any_of(graphics.begin(), graphics.end(), [](const Graphic* g) { return g->raycastTarget(); });
        bool graphic = group.blocksRaycasts && targets;
        bool inert = !clip && !graphic;
        size_t mask = out.size();
        if (clip || graphic) {
            if (!inverted) {
                invertible = std::fabs(toScreen.Det()) > 1e-12f;
                inverse = invertible ? toScreen.Inverse() : Mat2D{};
                inverted = true;
            }
            // A mask scaled to nothing hides everything below it from every point.
            if (clip && !invertible) return false;
            if (clip) out.push_back({inverse, rect, nullptr, 0});
            if (graphic && invertible)
                for (Graphic* g : graphics)
                    if (g->raycastTarget()) out.push_back({inverse, rect, g, 0});
        }
        // Nothing below changes the tree: layout only moves nodes.
        const auto& kids = n->children();
        const size_t count = kids.size();
        if (children.size() < count) children.resize(count);
        for (size_t i = 0; i < count; ++i) {
            Node* ch = kids[i].get();
            ch->Watch(watcher);
            if (ch->destroyPending()) continue;
            if (!ch->activeInHierarchy()) {
                inert = false;  // showing it is a change this list must see
                continue;
            }
            Record& cm = children[i];
            cm.LookUp(ch);
            if (cm.nestedCanvas) continue;
            LayoutRect cr = cm.layout ? cm.layout->Apply(rect) : rect;
            cm.Place(ch, *this);
            if (cm.Collect(ch, cr, group, watcher, out))
                ch->WatchStructureOnly();
            else
                inert = false;
        }
        if (clip) out[mask].end = out.size();
        return inert;
    }

};
}  // namespace

struct Canvas::RaycastMemo {
    Record root;  // the canvas node's
    // The hit list, made with this watcher at this stamp for this screen.
    uint32_t watcher = Node::NewWatcher();
    bool made = false;
    uint64_t stamp = 0;
    float scale = 0.f;
    int width = 0, height = 0;
    std::vector<HitEntry> entries;

    // The plain walk over the list: a point outside a mask skips what is below it.
    void Test(Vec2 p, std::vector<Graphic*>& hits) const {
        const std::vector<HitEntry>& e = entries;
        for (size_t i = 0; i < e.size();) {
            const HitEntry& x = e[i];
            const Vec2 local = x.inverse.Apply(p);
            if (!x.graphic) {
                i = x.rect.Contains(local) ? i + 1 : x.end;
                continue;
            }
            const Graphic* g = x.graphic;
            if (g->enabled() && g->HitTest(local, x.rect)) hits.push_back(x.graphic);
            ++i;
        }
    }
};

Canvas::Canvas() { sortingLayer = "UI"; }
Canvas::~Canvas() {
    // Normally gone since OnDisable; never leave a freed canvas to be sorted.
    if (std::erase(Registry(), this) > 0) ++g_registryVersion;
}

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
    ++g_registryVersion;
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    ++g_registryVersion;
}

std::vector<Canvas*> Canvas::Ordered(const Scene* scene) {
    std::vector<Canvas*> out;
    Ordered(scene, out);
    return out;
}

void Canvas::Ordered(const Scene* scene, std::vector<Canvas*>& out) {
    static OrderCache cache;
    const auto& reg = Registry();
    bool same = cache.version == g_registryVersion && cache.layerNames == SortingLayers::names;
    for (size_t i = 0; same && i < reg.size(); ++i)
        same = reg[i]->sortingOrder == cache.keys[i].order && reg[i]->sortingLayer == cache.keys[i].layer;
    if (!same) {
        // The layer index is looked up once per canvas, not once per comparison. Every canvas in
        // the registry has its own enable number, so the order is total and filtering the sorted
        // list gives what sorting the filtered one would.
        struct Keyed {
            int layer, order;
            long seq;
            Canvas* canvas;
        };
        std::vector<Keyed> keyed;
        cache.keys.clear();
        for (Canvas* c : reg) {
            keyed.push_back({SortingLayers::IndexOf(c->sortingLayer), c->sortingOrder, c->enableSeq_, c});
            cache.keys.push_back({c->sortingLayer, c->sortingOrder});
        }
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            return a.seq < b.seq;
        });
        cache.sorted.clear();
        for (const Keyed& k : keyed) cache.sorted.push_back(k.canvas);
        cache.layerNames = SortingLayers::names;
        cache.version = g_registryVersion;
    }
    out.clear();
    for (Canvas* c : cache.sorted)
        if (c->isActiveAndEnabled() && (!scene || c->scene() == scene)) out.push_back(c);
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
    const Node* n = node();
    if (!n) return;
    if (!memo_) memo_ = std::make_unique<RaycastMemo>();
    RaycastMemo& m = *memo_;
    // As CanvasToScreenMatrix() and rect(), with the scale worked out once.
    const float s = scaleFactor();
    if (!m.made || m.stamp != UIChanges::Stamp(m.watcher) || m.scale != s || m.width != Screen::width ||
        m.height != Screen::height) {
        n->Watch(m.watcher);
        m.root.LookUp(n);
        m.root.Place(Mat2D{s, 0, 0, s, 0, 0});
        LayoutRect whole{0, 0, static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
        m.entries.clear();
        m.root.Collect(n, whole, GroupState{}, m.watcher, m.entries);
        // Taken after the walk: laying out what it visits moves nodes, which it has seen.
        m.stamp = UIChanges::Stamp(m.watcher);
        m.scale = s;
        m.width = Screen::width;
        m.height = Screen::height;
        m.made = true;
    }
    m.Test(screenPoint, hits);
}

void Canvas::RaycastAllUncached(Vec2 screenPoint, std::vector<Graphic*>& hits) const {
    if (!node()) return;
    RaycastTree(node(), rect(), CanvasToScreenMatrix(), GroupState{}, screenPoint, hits);
}

namespace {
// Folds the groups from the canvas above (or the top of the tree) down to `n`, outermost first.
void FoldGroupsDownTo(const Node* n, GroupState& g) {
    if (!n->GetComponent<Canvas>() && n->parent()) FoldGroupsDownTo(n->parent(), g);
    ApplyGroup(n, g);
}
}  // namespace

GroupState GroupStateOf(const Node* node) {
    GroupState g;
    if (node) FoldGroupsDownTo(node, g);
    return g;
}

bool GroupInteractable(const Node* node) {
    // From the node up: the first group that is not interactable decides, and a group that ignores
    // its parents ends the chain as the canvas does. Every node read is watched, so an answer kept
    // with GroupStamp() stays right while the stamp does.
    for (const Node* n = node; n; n = n->parent()) {
        n->Watch();
        if (auto* cg = n->GetComponent<CanvasGroup>(); cg && cg->enabled()) {
            if (!cg->interactable()) return false;
            if (cg->ignoreParentGroups()) return true;
        }
        if (n->GetComponent<Canvas>()) return true;
    }
    return true;
}

}  // namespace qv
