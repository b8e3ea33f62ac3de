/*
 * Queues raw presses, moves and releases per contact and turns them into a touch list once per
 * frame. Down, Move, Up and Cancel only append to a contact's queue and update its raw state,
 * while BeginFrame consumes the queues and rebuilds the public list. A contact therefore has two
 * states: the raw one, which is up to date with the last event sent, and the listed one, which the
 * game sees. It is kept until both are finished, so its finger id stays taken while a release is
 * still to be shown.
 */
#include "engine/input/touch_tracker.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"

namespace qv {

// The pointer leads into the contacts vector and is invalid once a contact is added or erased.
TouchTracker::Contact* TouchTracker::FindContact(TouchSource source, int64_t a, int64_t b) {
    for (auto& c : contacts_)
        if (c.source == source && c.a == a && c.b == b) return &c;
    return nullptr;
}

const TouchTracker::Contact* TouchTracker::FindContact(TouchSource source, int64_t a, int64_t b) const {
    for (auto& c : contacts_)
        if (c.source == source && c.a == a && c.b == b) return &c;
    return nullptr;
}

bool TouchTracker::IdInUse(int id) const {
    return std::any_of(contacts_.begin(), contacts_.end(), [id](const Contact& c) { return c.fingerId == id; });
}

// With ids 0 and 2 in use this returns 1, so the id of a forgotten contact is handed out again.
int TouchTracker::LowestFreeId() const {
    int id = 0;
    while (IdInUse(id)) ++id;
    return id;
}

void TouchTracker::Down(TouchSource source, int64_t a, int64_t b, Vec2 pos, int fingerId) {
    Contact* c = FindContact(source, a, b);
    if (c && c->rawDown) {
        // A second press of a finger already down (a repeated injection): treat it as a move.
        Move(source, a, b, pos);
        return;
    }
    // A finger pressed again before its old contact is forgotten reuses that contact. It keeps its
    // earlier finger id, and the new press queues behind the release.
    if (!c) {
        Contact fresh;
        fresh.source = source;
        fresh.a = a;
        fresh.b = b;
        if (fingerId < 0 || (source == TouchSource::Mouse && IdInUse(fingerId))) {
            fresh.fingerId = LowestFreeId();
        } else {
            if (IdInUse(fingerId))
                Log::Warning("input: injected finger " + std::to_string(fingerId) +
                             " shares its id with a finger already down; finger lookups will find the older one");
            fresh.fingerId = fingerId;
        }
        contacts_.push_back(std::move(fresh));
        // Taken after the push, since growing the vector may move its elements.
        c = &contacts_.back();
    }
    // The sequence number is shared by all contacts, which lets BeginFrame order presses made by
    // different fingers.
    c->queue.push_back({Event::Kind::Down, pos, ++seq_});
    c->rawDown = true;
    c->rawPos = pos;
}

void TouchTracker::Move(TouchSource source, int64_t a, int64_t b, Vec2 pos) {
    Contact* c = FindContact(source, a, b);
    if (!c || !c->rawDown) return;  // moves of a finger that is not down mean nothing
    c->queue.push_back({Event::Kind::Move, pos, ++seq_});
    c->rawPos = pos;
}

void TouchTracker::Up(TouchSource source, int64_t a, int64_t b, Vec2 pos) {
    Contact* c = FindContact(source, a, b);
    if (!c || !c->rawDown) return;
    c->queue.push_back({Event::Kind::Up, pos, ++seq_});
    c->rawDown = false;
    c->rawPos = pos;
}

void TouchTracker::Up(TouchSource source, int64_t a, int64_t b) {
    const Contact* c = FindContact(source, a, b);
    if (c) Up(source, a, b, c->rawPos);
}

void TouchTracker::Cancel(TouchSource source, int64_t a, int64_t b) {
    Contact* c = FindContact(source, a, b);
    if (!c || !c->rawDown) return;
    // BeginFrame does not read a cancel's position: the touch stays where the last applied move
    // left it.
    c->queue.push_back({Event::Kind::Cancel, c->rawPos, ++seq_});
    c->rawDown = false;
}

void TouchTracker::CancelSource(TouchSource source) {
    for (auto& c : contacts_)
        if (c.source == source && c.rawDown) {
            c.queue.push_back({Event::Kind::Cancel, c.rawPos, ++seq_});
            c.rawDown = false;
        }
}

bool TouchTracker::IsDown(TouchSource source, int64_t a, int64_t b) const {
    const Contact* c = FindContact(source, a, b);
    return c && c->rawDown;
}

// The order of the steps matters. Ended touches are unlisted first, so that a contact with a new
// press waiting can begin again in the same call.
void TouchTracker::BeginFrame() {
    // 1. Touches that ended on the last frame leave the list.
    for (auto& c : contacts_)
        if (c.listed && (c.touch.phase == TouchPhase::Ended || c.touch.phase == TouchPhase::Canceled))
            c.listed = false;

    // 2. Held touches advance: all moves, up to and including the first release.
    for (auto& c : contacts_) {
        if (!c.listed) continue;
        Vec2 prev = c.touch.position;
        bool released = false;
        while (!c.queue.empty() && !released) {
            // Copied, because the pop below destroys the queued event.
            Event ev = c.queue.front();
            // A press can only be queued behind a release; it waits for the next frame.
            if (ev.kind == Event::Kind::Down) break;
            c.queue.pop_front();
            if (ev.kind == Event::Kind::Move) {
                c.touch.position = ev.pos;
            } else if (ev.kind == Event::Kind::Up) {
                c.touch.position = ev.pos;
                c.touch.phase = TouchPhase::Ended;
                released = true;
            } else {
                c.touch.phase = TouchPhase::Canceled;
                released = true;
            }
        }
        // Only the net movement counts: a finger that moved away and came back between two frames
        // is Stationary.
        if (!released) c.touch.phase = c.touch.position == prev ? TouchPhase::Stationary : TouchPhase::Moved;
        c.touch.deltaPosition = c.touch.position - prev;
    }

    // 3. New contacts begin, in the order they went down. A release already queued behind the
    //    press is kept for the next frame so the game sees Began, then Ended.
    std::vector<std::pair<uint64_t, Contact*>> began;
    for (auto& c : contacts_) {
        if (c.listed) continue;
        while (!c.queue.empty() && c.queue.front().kind != Event::Kind::Down) c.queue.pop_front();
        if (c.queue.empty()) continue;
        Event down = c.queue.front();
        c.queue.pop_front();
        Vec2 pos = down.pos;
        // Moves directly behind the press shift the starting point. A press at (10, 10) followed
        // by a move to (14, 10) begins at (14, 10) with a zero delta.
        while (!c.queue.empty() && c.queue.front().kind == Event::Kind::Move) {
            pos = c.queue.front().pos;
            c.queue.pop_front();
        }
        c.listed = true;
        c.touch = Touch{c.fingerId, pos, {0, 0}, TouchPhase::Began};
        // The pointer stays valid until the sort and numbering are done, because no contact is
        // added or erased before step 4.
        began.emplace_back(down.seq, &c);
    }
    std::sort(began.begin(), began.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [seq, c] : began) c->listOrder = nextOrder_++;

    // 4. Contacts with nothing left to report are forgotten (their finger id becomes free).
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                   [](const Contact& c) { return !c.listed && c.queue.empty() && !c.rawDown; }),
                    contacts_.end());

    // Collected after the erase, which shifts elements and would leave earlier pointers naming the
    // wrong contact.
    std::vector<const Contact*> listed;
    for (auto& c : contacts_)
        if (c.listed) listed.push_back(&c);
    std::sort(listed.begin(), listed.end(), [](auto* x, auto* y) { return x->listOrder < y->listOrder; });
    touches_.clear();
    for (auto* c : listed) touches_.push_back(c->touch);
}

// The sequence and order counters keep running, since only their relative order is used.
void TouchTracker::Clear() {
    contacts_.clear();
    touches_.clear();
}

}  // namespace qv
