/*
 * Lays cells out in a row under a content node and slides that node sideways behind a mask, by
 * finger, by inertia or by a spring back from the ends. Measure runs the layout first and returns
 * the view's and content's edges in the strip's local units; Offset turns them into the correction
 * that brings the content back within its ends. The drag handlers set dragging_, which makes
 * LateUpdate gather speed from the finger's movement; once it is cleared, LateUpdate spends that
 * speed. Moves end in SetContentPosition, which notifies the listeners.
 */
#include "engine/ui/scroll_strip.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_rect.hpp"

namespace qv {

namespace {
// Drag beyond an end gives less and less: the further out, the harder the pull.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result keeps the sign of `over` and stays below viewSize: in a view of 500, a pull of
    // 100 gives about 50 and a pull of 500 only about 177.
    return (1.f - 1.f / (std::fabs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// Critically damped spring towards a target (reaches it in about smoothTime).
float SmoothDamp(float current, float target, float& vel, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    // A rational approximation of e^-x, which keeps the spring stable on long frames.
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (vel + omega * change) * dt;
    vel = (vel - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // No overshoot past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        vel = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

UIRect* RectOf(Node* n) {
    if (!n) return nullptr;
    if (auto* r = n->GetComponent<UIRect>()) return r;
    return n->AddComponent<UIRect>();
}
}  // namespace

void ScrollStrip::Awake() {
    if (!node()->GetComponent<RectMask>()) node()->AddComponent<RectMask>();
}

void ScrollStrip::OnDisable() {
    // Drag events that still arrive after this are ignored until the next OnBeginDrag.
    dragging_ = false;
    velocity = 0.f;
}

Node* ScrollStrip::contentNode() {
    // The remembered node comes first, then a child named "Content", and only then is one created.
    if (Node* c = content.get()) return c;
    Node* c = node()->Find("Content");
    if (!c) {
        c = node()->CreateChild("Content");
        c->AddComponent<UIRect>();
    }
    content = c;
    return c;
}

void ScrollStrip::Rebuild() {
    Node* c = contentNode();
    UIRect* cr = RectOf(c);
    if (!layoutCells) return;
    // Pinning anchors and pivot to the left makes the anchored x the content's left edge and
    // sizeDelta.x its width. The vertical settings are kept.
    cr->SetAnchors({0, cr->anchorMin().y}, {0, cr->anchorMax().y});
    cr->SetPivot({0, cr->pivot().y});
    float x = paddingLeft;
    int placed = 0;
    for (auto& child : c->children()) {
        // Skipped cells take up no room. cellCount and GetCell use the same test, so indices match
        // the cells laid out here.
        if (!child->activeSelf() || child->destroyPending()) continue;
        UIRect* r = RectOf(child.get());
        r->SetAnchors({0, r->anchorMin().y}, {0, r->anchorMax().y});
        // Spacing goes only between cells: with left padding 10, spacing 5 and widths 100 and 50,
        // they start at 10 and 115.
        if (placed++ > 0) x += spacing;
        float w = std::max(0.f, r->sizeDelta().x);
        r->SetAnchoredPosition({x + w * r->pivot().x, r->anchoredPosition().y});
        x += w;
    }
    cr->SetSizeDelta({x + paddingRight, cr->sizeDelta().y});
}

ScrollStrip::Bounds ScrollStrip::Measure() {
    Rebuild();
    Bounds b;
    UIResolved view, cont;
    ResolveUI(node(), view);
    Node* c = contentNode();
    ResolveUI(c, cont);  // also writes the content's local position from its anchored position
    b.viewMin = view.rect.x;
    b.viewMax = view.rect.x + view.rect.w;
    float sx = c->localScale().x;
    b.contentMin = c->localPosition().x + cont.rect.x * sx;
    b.contentMax = b.contentMin + cont.rect.w * sx;
    return b;
}

float ScrollStrip::Offset(const Bounds& b, float delta) const {
    if (movementType == Movement::Unrestricted) return 0.f;
    // With the view at 0..300 and content at 0..1000, a delta of 40 opens a gap on the left and
    // returns -40; a delta of -750 puts the right edge at 250 and returns 50.
    float cMin = b.contentMin + delta, cMax = b.contentMax + delta;
    float cw = cMax - cMin, vw = b.viewMax - b.viewMin;
    if (cw <= vw) return b.viewMin - cMin;  // everything fits: pinned to the left end
    if (cMin > b.viewMin) return b.viewMin - cMin;
    if (cMax < b.viewMax) return b.viewMax - cMax;
    return 0.f;
}

float ScrollStrip::contentPosition() {
    Node* c = contentNode();
    return RectOf(c)->anchoredPosition().x;
}

void ScrollStrip::SetContentPosition(float x) {
    UIRect* r = RectOf(contentNode());
    r->SetAnchoredPosition({x, r->anchoredPosition().y});
    UIResolved tmp;
    // Resolving at once brings the local position up to date with the new anchored position.
    ResolveUI(contentNode(), tmp);
    Notify();
}

float ScrollStrip::horizontalNormalizedPosition() {
    Bounds b = Measure();
    float range = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    // Content no wider than the view has nowhere to scroll, and the division below needs a
    // positive range.
    if (range <= 0.f) return 0.f;
    return (b.viewMin - b.contentMin) / range;
}

void ScrollStrip::SetHorizontalNormalizedPosition(float value) {
    Bounds b = Measure();
    float range = (b.contentMax - b.contentMin) - (b.viewMax - b.viewMin);
    float want = b.viewMin - Mathf::Clamp01(value) * std::max(0.f, range);
    velocity = 0.f;
    // Moved by a difference, since the anchored position and contentMin need not share an origin.
    // For 0.5 with 1000 of content in a view of 300 at 0, the left edge goes to -350.
    SetContentPosition(contentPosition() + (want - b.contentMin));
}

int ScrollStrip::cellCount() {
    int n = 0;
    for (auto& ch : contentNode()->children())
        if (ch->activeSelf() && !ch->destroyPending()) ++n;
    return n;
}

Node* ScrollStrip::GetCell(int index) {
    int n = 0;
    for (auto& ch : contentNode()->children())
        if (ch->activeSelf() && !ch->destroyPending() && n++ == index) return ch.get();
    return nullptr;
}

void ScrollStrip::ScrollToCell(int index) {
    Node* cell = GetCell(index);
    if (!cell) return;
    Bounds b = Measure();
    Node* c = contentNode();
    UIResolved cr;
    ResolveUI(cell, cr);
    // Goes from the cell's units through the content's to the strip's, applying each scale on the
    // way. Measure has to run first, as it places the cells.
    float cellLeft = c->localPosition().x + (cell->localPosition().x + cr.rect.x * cell->localScale().x) * c->localScale().x;
    float delta = b.viewMin - cellLeft;
    // As far as the ends allow, whatever the movement type.
    Movement keep = movementType;
    // Offset corrects nothing for Unrestricted, so the type is switched for this one call and put
    // back before listeners are notified. Bringing a cell at 900 to the left of a 300 view with
    // 1000 of content gives -900 + 200 = -700.
    movementType = Movement::Clamped;
    delta += Offset(b, delta);
    movementType = keep;
    velocity = 0.f;
    SetContentPosition(contentPosition() + delta);
}

float ScrollStrip::ViewLocalX(Vec2 screenPoint) const {
    auto* r = node()->GetComponent<UIRect>();
    if (!r) return screenPoint.x;
    return r->ScreenPointToLocal(screenPoint).x;
}

void ScrollStrip::OnInitializePotentialDrag(const PointerEventData&) { velocity = 0.f; }

void ScrollStrip::OnBeginDrag(const PointerEventData& e) {
    dragging_ = true;
    // From where the finger went down, so the threshold distance is not lost.
    pointerStart_ = ViewLocalX(e.pressPosition);
    contentStart_ = contentPosition();
}

void ScrollStrip::OnDrag(const PointerEventData& e) {
    if (!dragging_) return;
    // Worked out from the start of the drag, not from the last frame, so the rubber resistance
    // does not build up on itself.
    float pos = contentStart_ + (ViewLocalX(e.position) - pointerStart_);
    Bounds b = Measure();
    float offset = Offset(b, pos - contentPosition());
    pos += offset;
    // `pos` now sits at the end, and part of the overshoot is given back: 100 past the left end of
    // a 500 view has offset -100 and ends about 50 out.
    if (movementType == Movement::Elastic && offset != 0.f) pos -= RubberDelta(offset, b.viewMax - b.viewMin);
    SetContentPosition(pos);
}

void ScrollStrip::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollStrip::LateUpdate() {
    float dt = Time::deltaTime;
    Bounds b = Measure();
    float pos = contentPosition();
    if (dt > 0.f && !dragging_) {
        float offset = Offset(b, 0.f);
        if (offset != 0.f || velocity != 0.f) {
            float next = pos;
            if (movementType == Movement::Elastic && offset != 0.f) {
                // Beyond an end the spring takes over whatever speed the content has, even with
                // inertia off.
                next = SmoothDamp(pos, pos + offset, velocity, elasticity, dt);
                if (std::fabs(velocity) < 1.f) velocity = 0.f;
                // The spring crawls at the very end; half a reference pixel is invisible, land.
                if (std::fabs(next - (pos + offset)) < 0.5f) {
                    next = pos + offset;
                    velocity = 0.f;
                }
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: a rate
                // of 0.1 leaves a tenth of the speed after one second, however many frames that
                // took.
                velocity *= std::pow(decelerationRate, dt);
                if (std::fabs(velocity) < 1.f) velocity = 0.f;
                next = pos + velocity * dt;
            } else {
                velocity = 0.f;
            }
            if (movementType == Movement::Clamped) next += Offset(b, next - pos);
            if (next != pos) SetContentPosition(next);
        }
    }
    if (dragging_ && inertia && dt > 0.f) {
        float now = contentPosition();
        float v = (now - prevPosition_) / dt;
        // Blending evens out jumpy finger movement: at 60 frames a second each new speed counts
        // for a sixth. Frames of 0.1 s or longer take it whole.
        velocity = Mathf::LerpUnclamped(velocity, v, std::min(1.f, dt * 10.f));
    }
    // Recorded also while no drag is on, so the first dragged frame measures one frame's movement.
    prevPosition_ = contentPosition();
    Notify();
}

void ScrollStrip::Start() { Notify(); }

void ScrollStrip::Notify() {
    float x = contentPosition();
    if (primed_ && x == lastNotified_) return;
    bool first = !primed_;
    primed_ = true;
    // Stored before the listeners run, so one that moves the strip and lands here again is
    // compared with the current position.
    lastNotified_ = x;
    // The first look only records where the content starts; moves after that are changes.
    if (!first && onValueChanged.listenerCount() > 0) onValueChanged.Invoke(horizontalNormalizedPosition());
}

}  // namespace qv
