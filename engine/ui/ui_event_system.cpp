/*
 * Follows each finger from touch-down to release and turns its movement into press, click and drag
 * calls on interface components. Process first drops pointers whose finger is gone; then Begin
 * picks the handlers under a new finger, Track updates position, hover and drag, and Finish makes
 * the closing calls. Handlers are held as Refs and resolved again through Live before each call,
 * because an earlier handler may have disabled or destroyed them. The static raycast queries serve
 * both this pass and outside callers.
 */
#include "engine/ui/ui_event_system.hpp"

#include <algorithm>

#include "engine/core/application.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"

namespace qv {

namespace {
// The first enabled handler of the kind from the node up to its canvas.
Behaviour* FindHandler(Node* start, bool drag) {
    // The node that holds the canvas is still searched before the walk stops, so a handler on the
    // canvas itself is found but one above it is not.
    for (Node* n = start; n; n = n->parent()) {
        for (auto& c : n->components()) {
            auto* h = dynamic_cast<UIPointerHandler*>(c.get());
            if (h && c->isActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return c.get();
        }
        if (n->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

// Gives null when the component is gone, disabled or inactive, so the caller simply skips the
// call.
UIPointerHandler* Live(const Ref<Behaviour>& r) {
    Behaviour* b = r.get();
    if (!b || !b->isActiveAndEnabled()) return nullptr;
    return dynamic_cast<UIPointerHandler*>(b);
}

Node* NodeUnder(Vec2 p, const Scene* scene) {
    Graphic* g = UIEventSystem::Raycast(p, scene);
    return g ? g->node() : nullptr;
}
}  // namespace

void UIEventSystem::Awake() {
    // The first system to wake stays current until it is destroyed; a later one does not replace
    // it.
    if (!current_) current_ = this;
}

void UIEventSystem::OnDisable() {
    if (processing_) {  // switched off by a handler: finish after the current pass
        dropAll_ = true;
        return;
    }
    // Fingers in flight end without clicks, so nothing stays pressed.
    for (auto& [id, p] : pointers_) Finish(p, false);
    pointers_.clear();
}

void UIEventSystem::OnDestroy() {
    if (current_ == this) current_ = nullptr;
}

void UIEventSystem::Update() {
    // Keeps a second Update in the same input frame from delivering a touch phase twice. Process
    // called directly bypasses this guard.
    if (Input::frame() == lastInputFrame_) return;
    lastInputFrame_ = Input::frame();
    Process();
}

const PointerEventData* UIEventSystem::GetPointer(int fingerId) const {
    auto it = pointers_.find(fingerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

void UIEventSystem::Process() {
    processing_ = true;
    ProcessTouches();
    processing_ = false;
    // processing_ is already false here, so OnDisable now ends the pointers instead of setting
    // dropAll_ again.
    if (dropAll_) {
        dropAll_ = false;
        OnDisable();
    }
}

void UIEventSystem::ProcessTouches() {
    const std::vector<Touch> touches = Input::touches();  // a copy: handlers may inject touches
    // Fingers that vanished without an end (input reset) are let go quietly.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        bool present = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == it->first; });
        if (!present) {
            Finish(it->second, false);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::Began) {
            // A new press under an id still being followed first ends the old press without a
            // click.
            if (auto it = pointers_.find(t.fingerId); it != pointers_.end()) {
                Finish(it->second, false);
                pointers_.erase(it);
            }
            Begin(t);
            continue;
        }
        auto it = pointers_.find(t.fingerId);
        if (it == pointers_.end()) continue;  // began before this system was running
        Track(it->second, t);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Finish(it->second, t.phase == TouchPhase::Ended);
            pointers_.erase(t.fingerId);
        }
    }
}

void UIEventSystem::Begin(const Touch& t) {
    Pointer p;
    p.data.fingerId = t.fingerId;
    p.data.position = t.position;
    p.data.pressPosition = t.position;
    Node* hit = NodeUnder(t.position, scene());
    p.data.pressRaycast = hit;
    p.data.currentRaycast = hit;
    Behaviour* drag = hit ? FindHandler(hit, true) : nullptr;
    Behaviour* press = hit ? FindHandler(hit, false) : nullptr;
    p.drag = drag;
    p.press = press;
    p.data.pointerDrag = drag ? drag->node() : nullptr;
    p.data.pointerPress = press ? press->node() : nullptr;
    p.data.eligibleForClick = press != nullptr;
    p.over = press != nullptr;
    // Stored before any handler runs, so GetPointer already finds the finger and the handlers are
    // given the stored data.
    auto [it, ok] = pointers_.insert_or_assign(t.fingerId, std::move(p));
    Pointer& ref = it->second;
    if (auto* h = Live(ref.drag)) h->OnInitializePotentialDrag(ref.data);
    if (auto* h = Live(ref.press)) h->OnPointerDown(ref.data);
}

void UIEventSystem::Track(Pointer& p, const Touch& t) {
    // The delta must be taken before the old position is overwritten in the next step.
    p.data.delta = t.position - p.data.position;
    p.data.position = t.position;
    if (t.phase == TouchPhase::Canceled) return;
    Node* hit = NodeUnder(t.position, scene());
    p.data.currentRaycast = hit;

    if (p.press) {
        bool over = hit && FindHandler(hit, false) == p.press.get();
        if (over != p.over) {
            p.over = over;
            if (auto* h = Live(p.press)) over ? h->OnPointerEnter(p.data) : h->OnPointerExit(p.data);
        }
    }
    if (p.drag && !p.data.dragging) {
        // The threshold is in canvas units and touches are in pixels: at a canvas scale of 2, the
        // default 10 becomes 20 pixels.
        float threshold = dragThreshold * Canvas::ScaleFor(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
        if (Vec2::Distance(p.data.position, p.data.pressPosition) >= threshold) {
            p.data.dragging = true;
            if (auto* h = Live(p.drag)) h->OnBeginDrag(p.data);
            // The drag takes over: a button under the finger is let go without a click.
            if (p.press && p.press.get() != p.drag.get()) {
                if (auto* h = Live(p.press)) h->OnPointerUp(p.data);
                p.press.reset();
                p.data.pointerPress.reset();
                p.data.eligibleForClick = false;
            }
        }
    }
    // On the frame a drag begins, OnDrag follows OnBeginDrag with that frame's delta. A finger at
    // rest sends nothing.
    if (p.data.dragging && p.data.delta != Vec2{0, 0})
        if (auto* h = Live(p.drag)) h->OnDrag(p.data);
}

void UIEventSystem::Finish(Pointer& p, bool released) {
    if (auto* h = Live(p.press)) {
        h->OnPointerUp(p.data);
        // Click only when lifted over the same component that took the press.
        Node* hit = p.data.currentRaycast.get();
        // OnPointerUp may have disabled the component, so Live is asked again before the click.
        if (released && p.data.eligibleForClick && hit && FindHandler(hit, false) == p.press.get()) {
            if (auto* h2 = Live(p.press)) h2->OnPointerClick(p.data);
        }
    }
    // A started drag gets its OnEndDrag even when the touch was cancelled or vanished.
    if (p.data.dragging)
        if (auto* h = Live(p.drag)) h->OnEndDrag(p.data);
    p.press.reset();
    p.drag.reset();
    p.data.dragging = false;
}

// ---- queries ----

namespace {
// Lists reused between queries, so a hit test allocates nothing once they have grown. A query
// made while another runs (from inside a hit test) takes fresh lists instead.
struct QueryLists {
    std::vector<Canvas*> canvases;
    std::vector<Graphic*> hits;
};
QueryLists g_spareLists;

struct BorrowedLists {
    QueryLists lists;
    // The swap leaves empty lists in the spare slot, which is what a nested query then borrows.
    // The destructor swaps back, so the grown lists are kept for the next query.
    BorrowedLists() { std::swap(lists, g_spareLists); }
    ~BorrowedLists() { std::swap(lists, g_spareLists); }
};
}  // namespace

void UIEventSystem::RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits, const Scene* scene) {
    hits.clear();
    if (!scene) scene = Scene::Active();
    BorrowedLists b;
    Canvas::Ordered(scene, b.lists.canvases);
    std::vector<Graphic*>& one = b.lists.hits;
    // Canvases and the hits within each run from bottom to top, so both are walked backwards to
    // put the topmost graphic first.
    for (auto it = b.lists.canvases.rbegin(); it != b.lists.canvases.rend(); ++it) {
        one.clear();
        (*it)->RaycastAll(screenPoint, one);
        hits.insert(hits.end(), one.rbegin(), one.rend());
    }
}

Graphic* UIEventSystem::Raycast(Vec2 screenPoint, const Scene* scene) {
    if (!scene) scene = Scene::Active();
    BorrowedLists b;
    Canvas::Ordered(scene, b.lists.canvases);
    std::vector<Graphic*>& one = b.lists.hits;
    for (auto it = b.lists.canvases.rbegin(); it != b.lists.canvases.rend(); ++it) {
        one.clear();
        (*it)->RaycastAll(screenPoint, one);
        // The last hit of the topmost canvas that has one is the answer, so lower canvases are not
        // tested.
        if (!one.empty()) return one.back();
    }
    return nullptr;
}

bool UIEventSystem::IsPointerOverUI(Vec2 screenPoint) { return Raycast(screenPoint) != nullptr; }

bool UIEventSystem::IsPointerOverGameObject(int fingerId) {
    const Touch* t = Input::FindTouch(fingerId);
    return t && IsPointerOverUI(t->position);
}

bool UIEventSystem::IsPointerOverGameObject() {
    const auto& touches = Input::touches();
    if (touches.empty()) return Input::mousePresent() && IsPointerOverUI(Input::mousePosition());
    return std::any_of(touches.begin(), touches.end(), [](const Touch& t) {
        // A finger the event system already followed this frame answers from that pass.
        if (const Pointer* p = current_ ? current_->TrackedThisFrame(t) : nullptr) return p->data.currentRaycast.get() != nullptr;
        return IsPointerOverUI(t.position);
    });
}

const UIEventSystem::Pointer* UIEventSystem::TrackedThisFrame(const Touch& t) const {
    // The stored raycast answers only for this input frame and an unchanged position; otherwise
    // null makes the caller raycast afresh.
    if (lastInputFrame_ != Input::frame() || t.phase == TouchPhase::Canceled || !isActiveAndEnabled()) return nullptr;
    auto it = pointers_.find(t.fingerId);
    if (it == pointers_.end() || it->second.data.position != t.position) return nullptr;
    return &it->second;
}

}  // namespace qv
