#include "engine/anim/animation.hpp"

#include <algorithm>
#include <cmath>

#include "engine/anim/skeleton.hpp"

namespace qv {

namespace {

float Bezier(float s, float p1, float p2) {
    float u = 1.f - s;
    return 3.f * u * u * s * p1 + 3.f * u * s * s * p2 + s * s * s;
}

// Index of the last key at or before t (keys sorted by time), -1 when t is before the first.
template <class K>
int KeyAt(const std::vector<K>& keys, float t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    return static_cast<int>(it - keys.begin()) - 1;
}

float Lerp(float a, float b, float f) { return a + (b - a) * f; }
Vec2 Lerp(Vec2 a, Vec2 b, float f) { return Vec2::Lerp(a, b, f); }
Color Lerp(Color a, Color b, float f) { return Color::Lerp(a, b, f); }

template <class K>
auto Sample(const std::vector<K>& keys, float t) -> decltype(keys[0].value) {
    int i = KeyAt(keys, t);
    if (i < 0) return keys.front().value;
    if (i + 1 >= static_cast<int>(keys.size())) return keys.back().value;
    const K& a = keys[static_cast<size_t>(i)];
    const K& b = keys[static_cast<size_t>(i) + 1];
    float span = b.time - a.time;
    float f = span > 0.f ? a.curve.Apply((t - a.time) / span) : 1.f;
    return Lerp(a.value, b.value, f);
}

}  // namespace

float KeyCurve::Apply(float t) const {
    t = std::clamp(t, 0.f, 1.f);
    switch (kind) {
        case Kind::Linear: return t;
        case Kind::Stepped: return t >= 1.f ? 1.f : 0.f;
        case Kind::Bezier: {
            // x(s) rises monotonically for handles inside the unit square: bisect for s, then y(s).
            float lo = 0.f, hi = 1.f, s = t;
            for (int i = 0; i < 24; ++i) {
                s = 0.5f * (lo + hi);
                if (Bezier(s, cx1, cx2) < t)
                    lo = s;
                else
                    hi = s;
            }
            return Bezier(s, cy1, cy2);
        }
    }
    return t;
}

float Animation::LocalTime(float trackTime, bool loop) const {
    if (duration <= 0.f) return 0.f;
    if (trackTime < 0.f) trackTime = 0.f;
    if (loop) return std::fmod(trackTime, duration);
    return std::min(trackTime, duration);
}

void Animation::Apply(Skeleton& skeleton, float t, float alpha, bool discrete) const {
    if (alpha <= 0.f) return;
    alpha = std::min(alpha, 1.f);
    auto& bones = skeleton.bones();
    for (const auto& tl : this->bones) {
        Bone& b = bones[static_cast<size_t>(tl.bone)];
        const BoneData& setup = *b.data;
        if (!tl.rotate.empty()) {
            float target = setup.rotation + Sample(tl.rotate, t);
            b.rotation = alpha >= 1.f ? target : b.rotation + Mathf::DeltaAngle(b.rotation, target) * alpha;
        }
        if (!tl.translate.empty()) {
            Vec2 v = Sample(tl.translate, t);
            b.x = Lerp(b.x, setup.x + v.x, alpha);
            b.y = Lerp(b.y, setup.y + v.y, alpha);
        }
        if (!tl.scale.empty()) {
            Vec2 v = Sample(tl.scale, t);
            b.scaleX = Lerp(b.scaleX, setup.scaleX * v.x, alpha);
            b.scaleY = Lerp(b.scaleY, setup.scaleY * v.y, alpha);
        }
    }
    auto& slots = skeleton.slots();
    for (const auto& tl : this->slots) {
        Slot& s = slots[static_cast<size_t>(tl.slot)];
        if (!tl.color.empty()) s.color = Lerp(s.color, Sample(tl.color, t), alpha);
        if (discrete && !tl.attachment.empty()) {
            int i = KeyAt(tl.attachment, t);
            if (i >= 0) s.attachment = tl.attachment[static_cast<size_t>(i)].name;
        }
    }
    if (discrete && !drawOrder.empty()) {
        int i = KeyAt(drawOrder, t);
        if (i >= 0 && !drawOrder[static_cast<size_t>(i)].order.empty()) skeleton.drawOrder() = drawOrder[static_cast<size_t>(i)].order;
    }
}

void Animation::MixOutExcept(Skeleton& skeleton, const Animation* other, float alpha) const {
    if (alpha <= 0.f) return;
    alpha = std::min(alpha, 1.f);
    auto keyed = [](const std::vector<unsigned char>& v, int i) -> unsigned char {
        return i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)] : 0;
    };
    auto& bones = skeleton.bones();
    for (const auto& tl : this->bones) {
        unsigned char theirs = other ? keyed(other->boneChannels, tl.bone) : 0;
        Bone& b = bones[static_cast<size_t>(tl.bone)];
        const BoneData& setup = *b.data;
        if (!tl.rotate.empty() && !(theirs & kRotate)) b.rotation += Mathf::DeltaAngle(b.rotation, setup.rotation) * alpha;
        if (!tl.translate.empty() && !(theirs & kTranslate)) {
            b.x = Lerp(b.x, setup.x, alpha);
            b.y = Lerp(b.y, setup.y, alpha);
        }
        if (!tl.scale.empty() && !(theirs & kScale)) {
            b.scaleX = Lerp(b.scaleX, setup.scaleX, alpha);
            b.scaleY = Lerp(b.scaleY, setup.scaleY, alpha);
        }
    }
    auto& slots = skeleton.slots();
    for (const auto& tl : this->slots) {
        unsigned char theirs = other ? keyed(other->slotChannels, tl.slot) : 0;
        if (!tl.color.empty() && !(theirs & kColor)) {
            Slot& s = slots[static_cast<size_t>(tl.slot)];
            s.color = Lerp(s.color, s.baseColor, alpha);
        }
    }
}

void Animation::CollectEvents(float last, float time, bool loop, std::vector<const EventKey*>& out) const {
    if (events.empty() || time < last) return;
    auto collect = [&](float lo, float hi) {  // keys with lo < key <= hi
        for (const auto& e : events)
            if (e.time > lo && e.time <= hi) out.push_back(&e);
    };
    if (!loop || duration <= 0.f) {
        if (last >= duration && last >= 0.f) return;
        collect(last < 0.f ? -1.f : last, std::min(time, duration));
        return;
    }
    double d = duration;
    double c0 = last < 0.f ? 0.0 : std::floor(last / d);
    double c1 = std::floor(time / d);
    float t0 = last < 0.f ? -1.f : static_cast<float>(last - c0 * d);
    float t1 = static_cast<float>(time - c1 * d);
    if (c1 == c0) {
        collect(t0, t1);
        return;
    }
    collect(t0, duration);
    // A frame longer than a whole loop still fires that loop's keys once.
    if (c1 - c0 > 1.0) collect(-1.f, duration);
    collect(-1.f, t1);
}

void Animation::IndexChannels(int boneCount, int slotCount) {
    boneChannels.assign(static_cast<size_t>(std::max(boneCount, 0)), 0);
    slotChannels.assign(static_cast<size_t>(std::max(slotCount, 0)), 0);
    for (const auto& tl : bones) {
        unsigned char& c = boneChannels[static_cast<size_t>(tl.bone)];
        if (!tl.rotate.empty()) c |= kRotate;
        if (!tl.translate.empty()) c |= kTranslate;
        if (!tl.scale.empty()) c |= kScale;
    }
    for (const auto& tl : slots)
        if (!tl.color.empty()) slotChannels[static_cast<size_t>(tl.slot)] |= kColor;
}

}  // namespace qv
