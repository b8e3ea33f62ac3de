#pragma once
// What the UI event system tells the components under a finger. A component that wants pointer
// events derives from Behaviour and UIPointerHandler and overrides what it needs; the event system
// looks for handlers from the element under the finger up through its parents.
#include "engine/core/math.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object.hpp"

namespace qv {

struct PointerEventData {
    int fingerId = 0;
    Vec2 position;       // screen point now
    Vec2 delta;          // screen movement since the last frame
    Vec2 pressPosition;  // screen point where the finger went down
    Ref<Node> pressRaycast;    // the element the finger went down on
    Ref<Node> currentRaycast;  // the element under the finger now (empty over the game)
    Ref<Node> pointerPress;    // the component node that took the press
    Ref<Node> pointerDrag;     // the component node being dragged
    bool dragging = false;
    bool eligibleForClick = false;
};

class UIPointerHandler {
public:
    virtual ~UIPointerHandler() = default;
    // Which events this handler takes; the event system skips handlers that return false, so a
    // cell's button does not swallow the drag meant for the strip around it.
    virtual bool HandlesPress() const { return false; }  // down, up, click, enter, exit
    virtual bool HandlesDrag() const { return false; }   // potential drag, begin, drag, end

    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    // The pressing finger left or came back over the element (it stays pressed meanwhile).
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}

    virtual void OnInitializePotentialDrag(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}
};

}  // namespace qv
