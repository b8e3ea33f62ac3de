/*
 * Plays animations on numbered tracks, with crossfades, queued follow-ups and listener callbacks.
 * In a track, `next` links the entries waiting their turn and `from` links the older ones still
 * fading out. Update moves the clocks and promotes queued entries; Apply then poses the skeleton
 * and compares each playing entry's clock with the time last shown to find events. Notifications
 * collect in one queue that Drain delivers once the tracks are consistent, so listeners may change
 * animations. A finished fade is removed only after Apply has shown the outgoing entry, so the two
 * calls are meant to alternate.
 */
#include "engine/anim/animation_state.hpp"

#include <cmath>

#include "engine/core/log.hpp"

namespace qv {

namespace {
constexpr int kMaxTracks = 16;
}

float TrackEntry::duration() const { return animation ? animation->duration : 0.f; }

float TrackEntry::AnimationTime() const { return animation ? animation->LocalTime(trackTime, loop) : 0.f; }

// Null data becomes an empty set, so the other methods use data_ without checking it.
AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_) data_ = std::make_shared<SkeletonData>();
}

const Animation* AnimationState::Find(const std::string& name) const {
    const Animation* a = data_->FindAnimation(name);
    if (!a) Log::Warning("anim: " + data_->name + ": no animation \"" + name + "\"");
    return a;
}

// Grows the list on demand. The caller must have checked the range, and the reference is invalid
// once a higher track makes the list grow.
TrackEntryPtr& AnimationState::Track(int track) {
    if (track >= static_cast<int>(tracks_.size())) tracks_.resize(static_cast<size_t>(track) + 1);
    return tracks_[static_cast<size_t>(track)];
}

TrackEntryPtr AnimationState::GetCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[static_cast<size_t>(track)];
}

// The mix time comes from the pair of animations, old to new. Without a predecessor it is 0, as
// there is nothing to fade from.
TrackEntryPtr AnimationState::NewEntry(int track, const Animation* anim, const std::string& name, bool loop,
                                       const TrackEntry* last) {
    auto e = std::make_shared<TrackEntry>();
    e->data_ = data_;
    e->animation = anim;
    e->name = name;
    e->trackIndex = track;
    e->loop = loop;
    e->mixDuration = last ? data_->GetMix(last->animation, anim) : 0.f;
    return e;
}

// Only queues the notifications, Interrupt of the old entry before Start of the new; the caller
// must Drain once the entry is fully set up.
void AnimationState::SetCurrent(int track, const TrackEntryPtr& entry, bool interrupt) {
    TrackEntryPtr& slot = Track(track);
    TrackEntryPtr from = slot;
    slot = entry;
    if (from) {
        if (interrupt) queue_.push_back({Kind::Interrupt, from, {}});
        entry->from = from;
        entry->mixTime = 0;
    }
    queue_.push_back({Kind::Start, entry, {}});
}

// Unlinks one entry at a time, so a long queue is not destroyed through nested destructors.
void AnimationState::DisposeNext(TrackEntry& e) {
    TrackEntryPtr n = std::move(e.next);
    while (n) {
        n->ended = true;  // never started: no events
        n = std::move(n->next);
    }
}

// The flag lets End be queued at most once per entry.
void AnimationState::EndEntry(const TrackEntryPtr& e) {
    if (!e || e->ended) return;
    e->ended = true;
    queue_.push_back({Kind::End, e, {}});
}

TrackEntryPtr AnimationState::SetAnimation(int track, const std::string& name, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        Log::Warning("anim: " + data_->name + ": track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    const Animation* anim = Find(name);
    if (!anim) return nullptr;
    bool interrupt = true;
    TrackEntryPtr& cur = Track(track);
    if (cur) {
        if (cur->trackLast < 0) {
            // Never shown: replace it outright and keep mixing from what it was mixing from.
            TrackEntryPtr dropped = cur;
            // `cur` refers to the track's slot, so this puts the older entry back. If A is showing
            // and B then C are set before the next Apply, C fades from A and B never appears. A
            // had its Interrupt when B was set, hence no second one.
            cur = dropped->from;
            dropped->from = nullptr;
            DisposeNext(*dropped);
            queue_.push_back({Kind::Interrupt, dropped, {}});
            EndEntry(dropped);
            interrupt = false;
        } else {
            DisposeNext(*cur);
        }
    }
    // The slot is read again because the branch above may have changed it; the mix time must be
    // that of the entry really faded from.
    TrackEntryPtr entry = NewEntry(track, anim, name, loop, Track(track).get());
    SetCurrent(track, entry, interrupt);
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    if (track < 0 || track >= kMaxTracks) {
        Log::Warning("anim: " + data_->name + ": track " + std::to_string(track) + " is out of range");
        return nullptr;
    }
    const Animation* anim = Find(name);
    if (!anim) return nullptr;
    TrackEntryPtr last = Track(track);
    while (last && last->next) last = last->next;
    TrackEntryPtr entry = NewEntry(track, anim, name, loop, last.get());
    if (!last) {
        SetCurrent(track, entry, true);
        // Start is queued at once, but the clock and the pose wait for this delay. It is set
        // before Drain so that listeners see it.
        entry->delay = std::max(delay, 0.f);
        Drain();
        return entry;
    }
    last->next = entry;
    // A delay of 0 or less counts from the end of the previous entry, on that entry's clock, less
    // the mix so the fade ends there. For a loop this is the next loop end: length 2, clock at 3
    // and mix 0.2 give 2 * (1 + 1) - 0.2 = 3.8.
    if (delay <= 0.f) {
        float d = last->duration();
        if (d > 0.f) {
            if (last->loop)
                delay += d * (1.f + std::floor(last->trackTime / d));
            else
                delay += std::max(d, last->trackTime);
            delay -= entry->mixDuration;
        } else {
            // With no length to wait for, the entry is due at the next Update that reaches this
            // one.
            delay = last->trackTime;
        }
    }
    entry->delay = std::max(delay, 0.f);
    return entry;
}

TrackEntryPtr AnimationState::SetEmptyAnimation(int track, float mixDuration) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    TrackEntryPtr& cur = Track(track);
    if (!cur) return nullptr;  // nothing to fade out
    DisposeNext(*cur);
    // With no animation of its own, this entry adds no pose; the fade step alone carries what the
    // old one keyed back to the setup pose.
    auto entry = NewEntry(track, nullptr, "<empty>", false, nullptr);
    entry->mixDuration = std::max(mixDuration, 0.f);
    SetCurrent(track, entry, true);
    Drain();
    return entry;
}

TrackEntryPtr AnimationState::AddEmptyAnimation(int track, float mixDuration, float delay) {
    if (track < 0 || track >= kMaxTracks) return nullptr;
    TrackEntryPtr last = Track(track);
    if (!last) return nullptr;
    while (last->next) last = last->next;
    auto entry = NewEntry(track, nullptr, "<empty>", false, nullptr);
    entry->mixDuration = std::max(mixDuration, 0.f);
    last->next = entry;
    // The same rule as in AddAnimation: 0 or less means the fade is over when the previous entry,
    // or its current loop, ends.
    if (delay <= 0.f) {
        float d = last->duration();
        if (d > 0.f)
            delay += (last->loop ? d * (1.f + std::floor(last->trackTime / d)) : std::max(d, last->trackTime)) -
                     entry->mixDuration;
        else
            delay = last->trackTime;
    }
    entry->delay = std::max(delay, 0.f);
    return entry;
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return;
    // The slot is emptied first, so listeners run by Drain find the track free. End is queued from
    // the newest entry back through those it was fading from.
    TrackEntryPtr cur = std::move(tracks_[static_cast<size_t>(track)]);
    if (!cur) return;
    DisposeNext(*cur);
    for (TrackEntryPtr e = cur; e;) {
        TrackEntryPtr from = std::move(e->from);
        EndEntry(e);
        e = std::move(from);
    }
    Drain();
}

void AnimationState::ClearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) ClearTrack(i);
    tracks_.clear();
}

void AnimationState::UpdateMixingFrom(TrackEntry& to, float dt) {
    TrackEntryPtr from = to.from;
    if (!from) return;
    // The oldest fades go first, before this link can be taken out of the chain.
    UpdateMixingFrom(*from, dt);
    // Done once the fade has been shown through to its end.
    if (from->trackLast >= 0 && to.mixTime >= to.mixDuration) {
        // Any older entry moves up to `to` instead of being dropped with this one, so it still
        // gets its own End later.
        to.from = from->from;
        from->from = nullptr;
        EndEntry(from);
        return;
    }
    from->trackTime += dt * from->timeScale;
    // The fade runs on the state's clock, not the entry's, so an entry's timeScale does not change
    // how long its fade lasts.
    to.mixTime += dt;
}

void AnimationState::Update(float dt) {
    dt *= timeScale;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr cur = tracks_[i];
        if (!cur) continue;
        float d = dt * cur->timeScale;
        if (cur->delay > 0.f) {
            // Queued on an empty track: wait first.
            cur->delay -= d;
            if (cur->delay > 0.f) continue;
            // Time left after the wait is played: a delay of 0.1 and a step of 0.25 start the
            // entry at 0.15.
            d = -cur->delay;
            cur->delay = 0.f;
        }
        if (TrackEntryPtr next = cur->next) {
            float over = cur->trackTime + d - next->delay;  // on cur's clock
            if (over >= 0.f) {
                cur->trackTime += d;
                // The new entry will hold this one through `from`; keeping `next` too would make
                // the two own each other and never be freed.
                cur->next = nullptr;
                next->delay = 0.f;
                // The overshoot is turned back into unscaled time before the next entry's speed is
                // applied. With the clock at 1.9, a step of 0.2 and a delay of 2, it is 0.1; at
                // timeScale 2 that is 0.05.
                float realOver = cur->timeScale > 0.f ? over / cur->timeScale : 0.f;
                next->trackTime = realOver * next->timeScale;
                SetCurrent(static_cast<int>(i), next, true);
                // Must follow SetCurrent, which sets mixTime to 0.
                next->mixTime = realOver;
                continue;
            }
        }
        UpdateMixingFrom(*cur, dt);
        cur->trackTime += d;
    }
    Drain();
}

void AnimationState::QueueEvents(TrackEntry& e, bool timelineEvents) {
    if (!e.animation) return;
    const Animation& a = *e.animation;
    float last = e.trackLast, now = e.trackTime;
    if (timelineEvents && !a.events.empty()) {
        std::vector<const EventKey*> keys;
        a.CollectEvents(last, now, e.loop, keys);
        for (const EventKey* k : keys) {
            const EventData& ed = data_->events[static_cast<size_t>(k->event)];
            // The entry is left null here and filled in by ApplyEvents, which holds the shared
            // pointer.
            queue_.push_back({Kind::Event, nullptr, {ed.name, k->intValue, k->floatValue, k->stringValue, k->time}});
        }
    }
    bool complete;
    float d = a.duration;
    if (d <= 0.f)
        complete = last < 0.f;
    else if (e.loop)
        complete = std::floor(now / d) > (last < 0.f ? 0.f : std::floor(last / d));
    else
        complete = last < d && now >= d;
    // A step over several loop ends reports one completion: length 1, from 0.9 to 2.1, compares 2
    // with 0 and queues a single Complete. An animation without length completes the first time it
    // is shown.
    if (complete) queue_.push_back({Kind::Complete, nullptr, {}});
}

void RecordedPose::LayOn(Skeleton& skeleton) const {
    // Each step blends from the values the steps before it left, so they must start from the base
    // pose and keep their order.
    skeleton.ResetToBase();
    for (const Step& st : steps_) {
        if (st.fade)
            st.animation->MixOutExcept(skeleton, st.mixingTo, st.alpha);
        else
            st.animation->Apply(skeleton, st.time, st.alpha, st.discrete);
    }
}

// The steps of posing with an entry: what it mixes from first, then its own animation, then the
// fade of the one it mixes from (what that keys and this does not goes back to the setup pose).
void AnimationState::RecordEntry(const TrackEntry& e, float alpha, bool discrete, RecordedPose& out) const {
    float mix = 1.f;
    if (e.from) {
        mix = e.MixAlpha();
        // The outgoing entry keeps its full alpha because the new one is blended over it. At mix
        // 0.25 a bone at 40 degrees with a new target of 80 lands on 50. Its attachments and draw
        // order count only in the first half of the fade.
        RecordEntry(*e.from, alpha, discrete && mix < 0.5f, out);
    }
    if (e.animation) out.steps_.push_back({e.animation, nullptr, e.AnimationTime(), alpha * mix, discrete, false});
    if (e.from && e.from->animation)
        out.steps_.push_back({e.from->animation, e.animation, 0.f, alpha * mix, false, true});
}

void AnimationState::RecordPose(RecordedPose& out) const {
    out.Clear();
    // The steps point at animations inside this data, so the recording carries it along.
    out.data_ = data_;
    // Tracks are recorded in index order, so a higher track is laid over the lower ones.
    for (const TrackEntryPtr& cur : tracks_) {
        if (!cur || cur->delay > 0.f) continue;
        RecordEntry(*cur, cur->alpha, true, out);
    }
}

bool AnimationState::Apply(Skeleton& skeleton) {
    RecordPose(applied_);
    // The pose is laid before listeners run, so they find the skeleton already at this frame. The
    // result tells whether any track was playing.
    applied_.LayOn(skeleton);
    return ApplyEvents();
}

bool AnimationState::ApplyEvents() {
    bool any = false;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntryPtr cur = tracks_[i];
        if (!cur || cur->delay > 0.f) continue;
        any = true;
        // Events and completions of this track, current entry last. No listener runs in this loop
        // (they run in Drain), so the entries stay held by `cur` and the scratch list is ours.
        chain_.clear();
        for (const TrackEntryPtr* e = &cur; *e; e = &(*e)->from) chain_.push_back(e);
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
            const TrackEntryPtr& held = **it;
            TrackEntry& e = *held;
            size_t before = queue_.size();
            // Only the current entry, last in this order, fires timeline events; entries fading
            // out can still report Complete.
            QueueEvents(e, it == chain_.rend() - 1);
            for (size_t q = before; q < queue_.size(); ++q) queue_[q].entry = held;
            // Marks the entry as shown up to now, so a second call without an Update queues
            // nothing again. UpdateMixingFrom also needs this before it removes a faded entry.
            e.trackLast = e.trackTime;
        }
    }
    Drain();
    return any;
}

void AnimationState::Drain() {
    // A listener that sets an animation gets here again; its notifications join the list the outer
    // loop is still walking, so callbacks do not nest.
    if (draining_) return;
    draining_ = true;
    // Listeners may set animations, which queue more: index loop over a growing list.
    for (size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because a listener may make the queue grow and move its elements; it also keeps
        // the entry alive during the callbacks.
        Queued q = queue_[i];
        if (!q.entry) continue;
        TrackEntry& e = *q.entry;
        switch (q.kind) {
            case Kind::Start:
                if (e.onStart) e.onStart(e);
                if (onStart) onStart(e);
                break;
            case Kind::Interrupt:
                if (e.onInterrupt) e.onInterrupt(e);
                if (onInterrupt) onInterrupt(e);
                break;
            case Kind::Complete:
                if (e.onComplete) e.onComplete(e);
                if (onComplete) onComplete(e);
                break;
            case Kind::End:
                if (e.onEnd) e.onEnd(e);
                if (onEnd) onEnd(e);
                break;
            case Kind::Event:
                if (e.onEvent) e.onEvent(e, q.event);
                if (onEvent) onEvent(e, q.event);
                break;
        }
    }
    queue_.clear();
    draining_ = false;
}

}  // namespace qv
