#pragma once
// A horizontal scroll view: the strip's node is the viewport (its drawing and hit testing are
// clipped to its rect) and `content` holds the cells. A finger drags the content; released, it
// glides on with inertia, and pulled past an end it stretches elastically and springs back.
// Content x 0 shows the first cell at the left edge; scrolling right-to-left makes it negative.
#include "engine/core/behaviour.hpp"
#include "engine/core/node.hpp"
#include "engine/ui/pointer_event.hpp"
#include "engine/ui/ui_event.hpp"

namespace qv {

class ScrollStrip : public Behaviour, public UIPointerHandler {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };

    Ref<Node> content;  // empty: the child named "Content" (made when missing)
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept per second

    // The strip lays its active cells out left to right (keeping each cell's width, vertical
    // anchors and pivot) and sizes the content to them. Off: the content's own size counts.
    bool layoutCells = true;
    float spacing = 0.f;
    float paddingLeft = 0.f, paddingRight = 0.f;

    // Normalised position after every change of the content's place.
    UIEvent<float> onValueChanged;

    float velocity = 0.f;  // canvas units per second
    bool isDragging() const { return dragging_; }

    Node* contentNode();
    // Content offset (its anchored x); 0 at the start, negative further along.
    float contentPosition();
    void SetContentPosition(float x);
    // 0 with the left end shown, 1 with the right end shown (0 when everything fits).
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    int cellCount();
    Node* GetCell(int index);
    // Brings the cell's left edge to the viewport's left edge, as far as the ends allow.
    void ScrollToCell(int index);
    void StopMovement() { velocity = 0.f; }
    // Lays out the cells and sizes the content now.
    void Rebuild();

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        float viewMin = 0, viewMax = 0, contentMin = 0, contentMax = 0;
    };
    Bounds Measure();
    // How far the content must move to sit inside the ends after moving by `delta`.
    float Offset(const Bounds& b, float delta) const;
    float ViewLocalX(Vec2 screenPoint) const;
    void Notify();

    bool dragging_ = false;
    float pointerStart_ = 0.f;
    float contentStart_ = 0.f;
    float prevPosition_ = 0.f;
    float lastNotified_ = 0.f;
    bool primed_ = false;
};

}  // namespace qv
