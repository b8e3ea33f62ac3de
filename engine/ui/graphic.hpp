#pragma once
// Anything the canvas draws for an element (Image, Text). The colour is the authored colour;
// `tintColor` is a second multiplier owned by transitions (a button's pressed tint), so colour
// tweens and tints do not fight.
#include "engine/core/behaviour.hpp"
#include "engine/core/draw_list.hpp"
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv {

struct UIDrawContext {
    DrawList& out;
    Mat2D localToPixels;   // node local units -> target pixels (y down)
    LayoutRect rect;       // the element's rect in local units
    Color multiplier;      // canvas tint x group alpha x tintColor
    float pixelsPerUnit;   // local units to pixels (geometric mean of the axes)
    float rotationDeg;     // counter-clockwise on screen
};

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    Color tintColor = Color::White();
    // Takes touches (set through the setter: hit lists leave graphics that take none out).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) {
        if (raycastTarget_ == on) return;
        raycastTarget_ = on;
        if (node() && node()->watched()) Node::NoteStructureChange();
    }

    virtual void Populate(UIDrawContext& ctx) = 0;
    // Hit test in local units; the rect by default.
    virtual bool HitTest(Vec2 local, const LayoutRect& rect) const { return rect.Contains(local); }

protected:
    bool raycastTarget_ = true;
};

}  // namespace qv
