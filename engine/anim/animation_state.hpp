#pragma once
// Tracks of animations played on a skeleton: each track plays one animation at a time (cross-fading
// from the one before over the mix time) with a queue of animations to follow. Higher tracks are
// applied over lower ones.
//
//   state.SetAnimation(0, "shoot", false);
//   state.AddAnimation(0, "idle", true, 1.5f);   // 1.5 s after "shoot" started
//   state.AddAnimation(0, "win", false, 0.f);    // as soon as the queued one before it ends
//
// Listeners run on the main thread from Update/Apply/SetAnimation, after the state has changed, so
// they may set or queue animations themselves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton.hpp"

namespace qv {

struct AnimationEvent {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    float time = 0;  // in the animation
};

struct TrackEntry {
    const Animation* animation = nullptr;  // null for the empty animation (mixes out to the setup pose)
    std::string name;                      // as asked for (may be an alias)
    int trackIndex = 0;
    bool loop = false;
    // Seconds still to wait, on the track clock of the entry before it (see AddAnimation).
    float delay = 0;
    float trackTime = 0;     // seconds played (scaled by timeScale)
    float trackLast = -1;    // trackTime when last applied; -1 before the first apply
    float timeScale = 1;
    float alpha = 1;         // weight over the tracks below
    float mixDuration = 0;   // cross-fade from the entry before it
    float mixTime = 0;
    bool ended = false;      // removed from its track (it will not play again)

    // Per-entry listeners, run before the state's own.
    std::function<void(TrackEntry&)> onStart, onInterrupt, onComplete, onEnd;
    std::function<void(TrackEntry&, const AnimationEvent&)> onEvent;

    float duration() const;
    // Time in the animation now (wrapped when looping).
    float AnimationTime() const;
    // A non-looping entry played to its end (it holds the last pose until replaced or cleared).
    bool IsComplete() const { return !loop && trackTime >= duration(); }
    float MixAlpha() const { return mixDuration > 0 ? std::min(1.f, mixTime / mixDuration) : 1.f; }

private:
    friend class AnimationState;
    std::shared_ptr<const SkeletonData> data_;  // keeps `animation` valid for as long as the entry is held
    std::shared_ptr<TrackEntry> from;  // being mixed out
    std::shared_ptr<TrackEntry> next;  // queued to follow
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

// What posing a skeleton at one moment does, written down so it can be laid on later: the setup
// pose, then each animation at its time and weight in order. It reads nothing of the tracks once
// made, so listeners changing them afterwards do not change it.
class RecordedPose {
public:
    void Clear() { steps_.clear(); }
    // Setup pose, then every step: the same pose the tracks gave when this was recorded.
    void LayOn(Skeleton& skeleton) const;

private:
    friend class AnimationState;
    struct Step {
        const Animation* animation;
        const Animation* mixingTo;  // for a fade: what the track mixes to (null: the setup pose)
        float time;
        float alpha;
        bool discrete;
        bool fade;  // MixOutExcept(mixingTo) rather than Apply at `time`
    };
    std::vector<Step> steps_;
    std::shared_ptr<const SkeletonData> data_;  // keeps the animations alive
};

class AnimationState {
public:
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays `name` on the track now, cross-fading from what played there; the queue is dropped.
    // Null (logged) when there is no such animation; the track is then left as it was.
    TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
    // Queues `name` after the last entry of the track (or plays it after `delay` on an empty track).
    // delay > 0: seconds after the entry before it started. delay <= 0: when the entry before it ends
    // (its next loop end if it loops), brought forward by the mix time so the cross-fade finishes then,
    // plus `delay` (a negative delay starts it earlier).
    TrackEntryPtr AddAnimation(int track, const std::string& name, bool loop, float delay);
    // Fades the track out to the setup pose over `mixDuration`.
    TrackEntryPtr SetEmptyAnimation(int track, float mixDuration);
    TrackEntryPtr AddEmptyAnimation(int track, float mixDuration, float delay);
    // Stops the track at once (its entries end; the pose falls back to the setup pose).
    void ClearTrack(int track);
    void ClearTracks();
    TrackEntryPtr GetCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // Advances every track by dt seconds (times timeScale).
    void Update(float dt);
    // Poses the skeleton: setup pose, then each track in order. False when no track plays.
    bool Apply(Skeleton& skeleton);
    // Apply in two halves, for an owner that poses only when the pose is looked at: writes down the
    // pose of now (laid on later with LayOn), then queues and runs the events and completions that
    // Apply would. Record first: the listeners may look at the pose.
    void RecordPose(RecordedPose& out) const;
    bool ApplyEvents();

    float timeScale = 1;
    // Listeners for every entry of every track.
    std::function<void(TrackEntry&)> onStart, onInterrupt, onComplete, onEnd;
    std::function<void(TrackEntry&, const AnimationEvent&)> onEvent;

    const SkeletonData& data() const { return *data_; }

private:
    enum class Kind { Start, Interrupt, Complete, End, Event };
    struct Queued {
        Kind kind;
        TrackEntryPtr entry;
        AnimationEvent event;
    };
    TrackEntryPtr NewEntry(int track, const Animation* anim, const std::string& name, bool loop, const TrackEntry* last);
    const Animation* Find(const std::string& name) const;
    TrackEntryPtr& Track(int track);
    void SetCurrent(int track, const TrackEntryPtr& entry, bool interrupt);
    void UpdateMixingFrom(TrackEntry& to, float dt);
    void RecordEntry(const TrackEntry& e, float alpha, bool discrete, RecordedPose& out) const;
    void QueueEvents(TrackEntry& e, bool timelineEvents);
    void EndEntry(const TrackEntryPtr& e);
    void DisposeNext(TrackEntry& e);
    void Drain();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntryPtr> tracks_;
    std::vector<Queued> queue_;
    std::vector<const TrackEntryPtr*> chain_;  // Apply's scratch: one track's entries, newest first
    RecordedPose applied_;                     // Apply's scratch pose
    bool draining_ = false;
};

}  // namespace qv
