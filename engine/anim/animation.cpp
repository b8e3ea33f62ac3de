#include "engine/anim/animation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/anim/skeleton.hpp"

namespace qv {

namespace {

float Bezier(float s, float p1, float p2) {
    float u = 1.f - s;
    return 3.f * u * u * s * p1 + 3.f * u * s * s * p2 + s * s * s;
}

// Bound on how far Bezier(s, p1, p2) in float can land from the exact cubic, for s in [0, 1] and
// handles in [0, 1]: its ten roundings come to at most about 5 float epsilons (3e-7); twice that.
constexpr double kBezierRounding = 6e-7;

// Midpoints at or under `under` certainly give Bezier(s, cx1, cx2) < t, those at or over `over`
// certainly do not: the exact x(s) rises with s for handles in [0, 1], so a root of x(s) = t found
// in double, widened until x is more than the rounding bound away from t on both sides, settles
// every comparison outside that window without evaluating x. Left at -1 and 2 (no shortcut) when
// it cannot be shown. `root` is where the search for the root starts (the last one found, close
// from one frame to the next) and comes back as the root.
void BezierWindow(float t, float cx1, float cx2, float& under, float& over, float& root) {
    if (!(cx1 >= 0.f && cx1 <= 1.f && cx2 >= 0.f && cx2 <= 1.f && t >= 0.f && t <= 1.f)) return;
    const double a = 1.0 + 3.0 * cx1 - 3.0 * cx2, b = 3.0 * cx2 - 6.0 * cx1, c = 3.0 * cx1;
    auto x = [&](double s) { return ((a * s + b) * s + c) * s; };
    auto slope = [&](double s) { return (3.0 * a * s + 2.0 * b) * s + c; };
    double r = root >= 0.f && root <= 1.f ? root : t;
    for (int i = 0; i < 6; ++i) {
        double d = slope(r);
        if (!(d > 1e-4)) break;
        double step = (x(r) - t) / d;
        r = std::clamp(r - step, 0.0, 1.0);
        if (std::fabs(step) < 1e-9) break;
    }
    root = static_cast<float>(r);
    const double width = 1.1 * kBezierRounding / std::max(slope(r), 1e-3) + 1e-9;
    for (double w = width; w < 0.5; w *= 4.0) {
        const double lo = r - w;
        if (lo <= 0.0) break;
        if (x(lo) < t - kBezierRounding) {
            float f = static_cast<float>(lo);
            if (f > lo) f = std::nextafter(f, -1.f);
            under = f;
            break;
        }
    }
    for (double w = width; w < 0.5; w *= 4.0) {
        const double hi = r + w;
        if (hi >= 1.0) break;
        if (x(hi) > t + kBezierRounding) {
            float f = static_cast<float>(hi);
            if (f < hi) f = std::nextafter(f, 2.f);
            over = f;
            break;
        }
    }
}

// The s of bisecting x(s) = t: 24 halvings of [0, 1], each keeping the half whose midpoint m has
// Bezier(m, cx1, cx2) < t on its left, and the last midpoint is s. Midpoints are whole multiples
// of 2^-24, counted here as integers. The window settles every midpoint outside [first, last]
// unevaluated, so the halvings before the first one that can land inside are a jump to the block
// the answer lies in; only the halvings after it evaluate x. The answer is the same float.
float BisectBezierX(float t, float cx1, float cx2, float& root) {
    constexpr int kBits = 24;
    constexpr int kUnits = 1 << kBits;
    float under = -1.f, over = 2.f;
    BezierWindow(t, cx1, cx2, under, over, root);
    // Midpoints m <= below go right, m >= above go left; 1 .. kUnits-1 are the only midpoints.
    const int below = under < 0.f ? -1 : static_cast<int>(std::floor(under * static_cast<float>(kUnits)));
    const int above = over > 1.f ? kUnits + 1 : static_cast<int>(std::ceil(over * static_cast<float>(kUnits)));
    const int first = std::max(below + 1, 1), last = std::min(above - 1, kUnits - 1);
    int level = kBits - 1;
    int along = std::clamp(below, 0, kUnits - 1);  // a point whose blocks the decided halvings follow
    if (first <= last) {
        along = first;
        const unsigned differ = static_cast<unsigned>(first ^ last);
        if (differ) level = std::min(level, std::countl_zero(differ) - (32 - kBits));
        level = std::min(level, kBits - 1 - std::countr_zero(static_cast<unsigned>(first)));
    }
    int lo = along & ~((kUnits >> level) - 1), hi = lo + (kUnits >> level), m = lo;
    for (; level < kBits; ++level) {
        m = (lo + hi) >> 1;
        const bool right = m <= below ? true
                           : m >= above ? false
                                        : Bezier(static_cast<float>(m) / static_cast<float>(kUnits), cx1, cx2) < t;
        if (right)
            lo = m;
        else
            hi = m;
    }
    return static_cast<float>(m) / static_cast<float>(kUnits);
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
            if (t == memoT_) return memoValue_;
            memoT_ = t;
            memoValue_ = Bezier(BisectBezierX(t, cx1, cx2, memoRoot_), cy1, cy2);
            return memoValue_;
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
