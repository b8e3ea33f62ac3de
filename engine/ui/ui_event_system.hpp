#pragma once
// Delivers each frame's touches to the interface: for every finger it finds the topmost raycast
// target of all enabled canvases, then the press handler (a button) and drag handler (a strip)
// from that element up through its parents, and sends down / up / click / drag. Put one on a node
// of the scene; it runs before every other Update, so game code in the same frame already knows
// whether a touch belongs to the interface.
#include <map>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/pointer_event.hpp"

namespace qv {

class Graphic;
class Scene;
struct Touch;

class UIEventSystem : public Behaviour {
public:
    static UIEventSystem* current() { return current_; }

    // Movement before a press becomes a drag, in canvas units.
    float dragThreshold = 10.f;

    int ExecutionOrder() const override { return -30000; }
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Processes the input frame once (Input::BeginFrame must have run).
    void Update() override;
    // Processes the current touch list now (tests, the harness).
    void Process();
    // The event data of a finger the system is following, or null.
    const PointerEventData* GetPointer(int fingerId) const;

    // Raycast targets under a screen point, topmost first, over the canvases of `scene`
    // (null: the active scene).
    static void RaycastAll(Vec2 screenPoint, std::vector<Graphic*>& hits, const Scene* scene = nullptr);
    static Graphic* Raycast(Vec2 screenPoint, const Scene* scene = nullptr);
    // Any raycast target under the point: the game does not start a shot there.
    static bool IsPointerOverUI(Vec2 screenPoint);
    // The finger's current point is over a raycast target (false when the finger is not down).
    static bool IsPointerOverGameObject(int fingerId);
    // Any current touch over a raycast target; with no touches, the mouse cursor (if there is a mouse).
    static bool IsPointerOverGameObject();

private:
    struct Pointer {
        PointerEventData data;
        Ref<Behaviour> press;  // component that took the press
        Ref<Behaviour> drag;   // component that may be dragged
        bool over = false;     // the press component is under the finger
    };
    void ProcessTouches();
    void Begin(const Touch& t);
    void Track(Pointer& p, const Touch& t);
    void Finish(Pointer& p, bool released);
    const Pointer* TrackedThisFrame(const Touch& t) const;

    static inline UIEventSystem* current_ = nullptr;
    std::map<int, Pointer> pointers_;
    long lastInputFrame_ = -1;
    bool processing_ = false;  // handlers run; the pointer map must not be cleared under them
    bool dropAll_ = false;
};

}  // namespace qv
