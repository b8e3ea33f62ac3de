#pragma once
// An animation: keyed timelines that pose bones and switch or tint slots over time.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace qv {

class Skeleton;

// How a key eases towards the next one.
struct KeyCurve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    // Bezier handles in the unit square (time, value), as in (0.25, 0, 0.75, 1).
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Value fraction at time fraction t of the way to the next key.
    float Apply(float t) const;

private:
    // The last bezier answer: the menu's boxes share their curves and often sample them at the same
    // time in one frame. Main thread only, like the rest of the animation layer.
    mutable float memoT_ = std::numeric_limits<float>::quiet_NaN();
    mutable float memoValue_ = 0;
    mutable float memoRoot_ = -1;  // where the next search starts
};

struct FloatKey {
    float time = 0;
    float value = 0;
    KeyCurve curve;
};
struct Vec2Key {
    float time = 0;
    Vec2 value;
    KeyCurve curve;
};
struct ColorKey {
    float time = 0;
    Color value;
    KeyCurve curve;
};
struct AttachmentKey {
    float time = 0;
    std::string name;  // empty: the slot shows nothing
};
struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  // slot indices back to front; empty: the setup order
};
struct EventKey {
    float time = 0;
    int event = 0;  // index in SkeletonData::events
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

// Rotation is degrees added to the setup rotation, translation is added to the setup position,
// scale multiplies the setup scale.
struct BoneTimeline {
    int bone = 0;
    std::vector<FloatKey> rotate;
    std::vector<Vec2Key> translate;
    std::vector<Vec2Key> scale;
};
struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> attachment;
    std::vector<ColorKey> color;
};

class Animation {
public:
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<EventKey> events;

    // Time in the animation for a track time (wrapped when looping, held at the end otherwise).
    float LocalTime(float trackTime, bool loop) const;
    // Poses the skeleton at `time`, moving each keyed value `alpha` of the way from what it is now.
    // `discrete`: also switch attachments and draw order.
    void Apply(Skeleton& skeleton, float time, float alpha, bool discrete) const;
    // Moves what this animation keys but `other` does not `alpha` of the way back to the setup pose
    // (how a mix fades out the old animation's bones).
    void MixOutExcept(Skeleton& skeleton, const Animation* other, float alpha) const;
    // Event keys with lastTime < time <= newTime on the track clock (wrapping when looping).
    // lastTime < 0 means "just started": keys at 0 are included.
    void CollectEvents(float lastTrackTime, float trackTime, bool loop, std::vector<const EventKey*>& out) const;

    // Filled by the loader: which channels the animation keys, per bone and slot.
    enum Channel : unsigned char { kRotate = 1, kTranslate = 2, kScale = 4, kColor = 8 };
    std::vector<unsigned char> boneChannels;
    std::vector<unsigned char> slotChannels;
    void IndexChannels(int boneCount, int slotCount);
};

}  // namespace qv
