#pragma once
// The layout of an interface element inside its parent's rectangle, the way phone UI toolkits do
// it: anchors (fractions of the parent rect), a pivot (fraction of the own rect), the pivot's
// offset from the anchor reference point and the size beyond the anchors' span.
//
// Units are canvas units (reference pixels, 1280 x 720 on a 16:9 screen), y up. The node's local
// position is the pivot's place in the parent's rect space and is kept in step with
// anchoredPosition: writing either one (a tween moving the node, code setting anchoredPosition)
// moves the element, and a parent resize keeps anchoredPosition. Node rotation and scale apply
// about the pivot. A node under a canvas without a UIRect passes its parent's rect through.
#include <cstring>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/ui_changes.hpp"

namespace qv {

class Canvas;
class Node;

struct LayoutRect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: bottom-left corner
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + w, y + h}; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vec2 size() const { return {w, h}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class UIRect : public Behaviour {
public:
    // The layout values are set through setters, which tell the interface's caches (hit tests)
    // that the element may have moved.
    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    const Vec2& anchoredPosition() const { return anchoredPosition_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v) { Set(anchorMin_, v); }
    void SetAnchorMax(Vec2 v) { Set(anchorMax_, v); }
    void SetPivot(Vec2 v) { Set(pivot_, v); }
    void SetAnchoredPosition(Vec2 v) { Set(anchoredPosition_, v); }
    void SetSizeDelta(Vec2 v) { Set(sizeDelta_, v); }

    void SetAnchors(Vec2 min, Vec2 max) {
        SetAnchorMin(min);
        SetAnchorMax(max);
    }
    // Anchors at the parent's corners, inset on every side.
    void Stretch(float inset = 0.f);
    // Sets sizeDelta so the resolved size becomes `size` with the current anchors.
    void SetSize(Vec2 size);

    // Resolved now (the chain up to the canvas is laid out first).
    Vec2 size() const;
    LayoutRect rect() const;        // in the node's local space (the pivot at 0, 0)
    Canvas* canvas() const;         // the canvas above, or null
    Mat2D LocalToCanvas() const;    // local units to canvas units
    Mat2D LocalToScreen() const;    // local units to screen points
    // Corners in screen points: bottom-left, top-left, top-right, bottom-right.
    void GetScreenCorners(Vec2 out[4]) const;
    Vec2 screenCenter() const;      // the rect's centre in screen points
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    Vec2 ScreenPointToLocal(Vec2 screenPoint) const;

    // The rect the last layout step gave (by a draw, a hit test or any of the getters above),
    // without laying out again; null before the first step. Cheap enough to watch every frame.
    const LayoutRect* laidOut() const { return synced_ ? &lastRect_ : nullptr; }

    // Layout step used by the canvas: places the node inside the parent rect (parent local space)
    // and returns the own rect in local space.
    LayoutRect Apply(const LayoutRect& parentRect) {
        if (LaidOutFor(parentRect)) return lastRect_;
        return Relayout(parentRect);
    }

private:
    void Set(Vec2& field, Vec2 v) {
        if (std::memcmp(&field, &v, sizeof v) == 0) return;
        field = v;
        UIChanges::NoteLayout(node());
    }
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};

    // Everything the last layout step read, bit for bit, and what it gave: the same inputs again
    // would write nothing and give the same rect, so the step returns it at once (the canvas lays
    // out every element on each hit test and draw, and most frames nothing moved).
    struct Inputs {
        LayoutRect parent;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    // Nothing read by the step changed since the last one and the node was not moved since: the
    // position written would be the one it has (a NaN z would be written anew), and the rect the
    // same bits.
    bool LaidOutFor(const LayoutRect& parent) const;
    LayoutRect Relayout(const LayoutRect& parentRect);
    Inputs lastInputs_;
    LayoutRect lastRect_;
    Vec2 lastAnchored_;
    Vec2 lastLocal_;
    bool synced_ = false;
};

inline bool UIRect::LaidOutFor(const LayoutRect& parent) const {
    const Node* n = node();
    if (!n || !synced_) return false;
    const Inputs& l = lastInputs_;
    if (std::memcmp(&parent, &l.parent, sizeof parent) != 0 || std::memcmp(&anchorMin_, &l.anchorMin, sizeof(Vec2)) != 0 ||
        std::memcmp(&anchorMax_, &l.anchorMax, sizeof(Vec2)) != 0 || std::memcmp(&pivot_, &l.pivot, sizeof(Vec2)) != 0 ||
        std::memcmp(&sizeDelta_, &l.sizeDelta, sizeof(Vec2)) != 0 ||
        std::memcmp(&anchoredPosition_, &l.anchoredPosition, sizeof(Vec2)) != 0)
        return false;
    const Vec3& local = n->localPosition();
    return local.x == lastLocal_.x && local.y == lastLocal_.y && local.z == local.z;
}

// The laid-out state of any node under a canvas.
struct UIResolved {
    Canvas* canvas = nullptr;
    Mat2D toCanvas;     // node local -> canvas units
    LayoutRect rect;    // in node local space
};
// Lays out the chain from the canvas down to `node`; false when no canvas is above it.
bool ResolveUI(const Node* node, UIResolved& out);
// One layout step below a parent whose rect (in its own space) is `parentRect`.
LayoutRect LayoutChild(Node* child, const LayoutRect& parentRect);

}  // namespace qv
