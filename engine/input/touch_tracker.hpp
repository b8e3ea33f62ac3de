#pragma once
// Turns raw contact events (down, move, up, cancel) from any source into a phone-like touch list
// that changes only when a frame begins. Events arrive whenever SDL or code sends them; a frame
// consumes at most one press or release per contact, so quick taps span two frames.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/input/input.hpp"

namespace qv {

enum class TouchSource { Mouse, Screen, Virtual };

class TouchTracker {
public:
    // `fingerId` < 0 gives the lowest id no contact uses; otherwise the id is taken as given,
    // except that the mouse (asking for 0) falls back to the lowest free id when 0 is held.
    void Down(TouchSource source, int64_t a, int64_t b, Vec2 pos, int fingerId);
    void Move(TouchSource source, int64_t a, int64_t b, Vec2 pos);
    void Up(TouchSource source, int64_t a, int64_t b, Vec2 pos);
    void Up(TouchSource source, int64_t a, int64_t b);  // at the last known position
    void Cancel(TouchSource source, int64_t a, int64_t b);
    // Every contact of a source (focus lost, touch device gone).
    void CancelSource(TouchSource source);
    // Whether the contact is down once all sent events are applied.
    bool IsDown(TouchSource source, int64_t a, int64_t b) const;

    void BeginFrame();
    void Clear();
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct Event {
        enum class Kind { Down, Move, Up, Cancel } kind;
        Vec2 pos;
        uint64_t seq;
    };
    struct Contact {
        TouchSource source;
        int64_t a, b;
        int fingerId = 0;
        std::deque<Event> queue;
        bool rawDown = false;  // state after the queued events
        Vec2 rawPos;           // position after the queued events
        bool listed = false;   // in the current touch list
        long listOrder = 0;
        Touch touch;
    };
    Contact* FindContact(TouchSource source, int64_t a, int64_t b);
    const Contact* FindContact(TouchSource source, int64_t a, int64_t b) const;
    bool IdInUse(int id) const;
    int LowestFreeId() const;

    std::vector<Contact> contacts_;
    std::vector<Touch> touches_;
    uint64_t seq_ = 0;
    long nextOrder_ = 0;
};

}  // namespace qv
