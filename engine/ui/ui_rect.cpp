#include "engine/ui/ui_rect.hpp"

#include <algorithm>

#include "engine/core/node.hpp"
#include "engine/ui/canvas.hpp"

namespace qv {

void UIRect::Stretch(float inset) {
    SetAnchors({0, 0}, {1, 1});
    SetAnchoredPosition({0, 0});
    SetSizeDelta({-2 * inset, -2 * inset});
}

void UIRect::SetSize(Vec2 want) {
    // The parent's size decides how much the anchors already span.
    Vec2 parentSize{0, 0};
    if (node() && node()->parent()) {
        UIResolved p;
        ResolveUI(node()->parent(), p);
        parentSize = p.rect.size();
    }
    SetSizeDelta({want.x - (anchorMax_.x - anchorMin_.x) * parentSize.x, want.y - (anchorMax_.y - anchorMin_.y) * parentSize.y});
}

LayoutRect UIRect::Relayout(const LayoutRect& parent) {
    Node* n = node();
    Vec2 aMin{parent.x + anchorMin_.x * parent.w, parent.y + anchorMin_.y * parent.h};
    Vec2 aMax{parent.x + anchorMax_.x * parent.w, parent.y + anchorMax_.y * parent.h};
    Vec2 sz{std::max(0.f, aMax.x - aMin.x + sizeDelta_.x), std::max(0.f, aMax.y - aMin.y + sizeDelta_.y)};
    Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y};
    if (n) {
        Vec2 local = n->localPosition().xy();
        // Whichever of the two views was written since the last layout wins; code that sets
        // anchoredPosition and a tween that moves the node both move the element.
        if (synced_ && anchoredPosition_ == lastAnchored_ && local != lastLocal_) anchoredPosition_ = local - ref;
        Vec2 pos = ref + anchoredPosition_;
        n->SetLocalPosition({pos.x, pos.y, n->localPosition().z});
        lastLocal_ = pos;
        lastAnchored_ = anchoredPosition_;
        synced_ = true;
    }
    LayoutRect out{-pivot_.x * sz.x, -pivot_.y * sz.y, sz.x, sz.y};
    lastInputs_ = {parent, anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_};
    lastRect_ = out;
    return out;
}

LayoutRect LayoutChild(Node* child, const LayoutRect& parentRect) {
    if (auto* r = child->GetComponent<UIRect>()) return r->Apply(parentRect);
    return parentRect;
}

namespace {
// Finds the canvas above `n` (or the top of the tree), then lays out from there down to `n`; the
// recursion is the chain, so nothing is allocated (effects call this for moving targets each frame).
void ResolveDown(Node* n, UIResolved& out) {
    if (auto* c = n->GetComponent<Canvas>()) {
        out.canvas = c;
        out.rect = c->rect();
        return;
    }
    if (Node* parent = n->parent()) ResolveDown(parent, out);
    out.rect = LayoutChild(n, out.rect);
    out.toCanvas = out.toCanvas * n->LocalMatrix();
}
}  // namespace

bool ResolveUI(const Node* node, UIResolved& out) {
    out = UIResolved{};
    if (!node) return false;
    ResolveDown(const_cast<Node*>(node), out);
    return out.canvas != nullptr;
}

Vec2 UIRect::size() const { return rect().size(); }

LayoutRect UIRect::rect() const {
    UIResolved r;
    ResolveUI(node(), r);
    return r.rect;
}

Canvas* UIRect::canvas() const {
    UIResolved r;
    ResolveUI(node(), r);
    return r.canvas;
}

Mat2D UIRect::LocalToCanvas() const {
    UIResolved r;
    ResolveUI(node(), r);
    return r.toCanvas;
}

Mat2D UIRect::LocalToScreen() const {
    UIResolved r;
    ResolveUI(node(), r);
    return r.canvas ? r.canvas->CanvasToScreenMatrix() * r.toCanvas : r.toCanvas;
}

void UIRect::GetScreenCorners(Vec2 out[4]) const {
    UIResolved r;
    ResolveUI(node(), r);
    Mat2D m = r.canvas ? r.canvas->CanvasToScreenMatrix() * r.toCanvas : r.toCanvas;
    const LayoutRect& a = r.rect;
    out[0] = m.Apply({a.x, a.y});
    out[1] = m.Apply({a.x, a.y + a.h});
    out[2] = m.Apply({a.x + a.w, a.y + a.h});
    out[3] = m.Apply({a.x + a.w, a.y});
}

Vec2 UIRect::screenCenter() const {
    UIResolved r;
    ResolveUI(node(), r);
    Mat2D m = r.canvas ? r.canvas->CanvasToScreenMatrix() * r.toCanvas : r.toCanvas;
    return m.Apply(r.rect.center());
}

bool UIRect::ContainsScreenPoint(Vec2 p) const {
    UIResolved r;
    ResolveUI(node(), r);
    Mat2D m = r.canvas ? r.canvas->CanvasToScreenMatrix() * r.toCanvas : r.toCanvas;
    if (std::fabs(m.Det()) < 1e-12f) return false;  // scaled to nothing
    return r.rect.Contains(m.Inverse().Apply(p));
}

Vec2 UIRect::ScreenPointToLocal(Vec2 p) const { return LocalToScreen().Inverse().Apply(p); }

}  // namespace qv
