#include "engine/anim/skeleton_animation.hpp"

#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace qv {

bool SkeletonAnimation::Load(const std::string& name) {
    skeletonName = name;
    auto data = SkeletonData::Get(name);
    if (!data) {
        Log::Warning("anim: " + (node() ? node()->name : std::string("?")) + " has no skeleton \"" + name + "\"");
        return false;
    }
    return SetSkeletonData(std::move(data));
}

bool SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    if (!data) return false;
    // A listener may be doing this from inside the old state's update: keep the old pair alive.
    retiredSkeleton_ = std::move(skeleton_);
    retiredState_ = std::move(state_);
    posePending_ = false;  // it was the old skeleton's; the new one starts in its setup pose
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    if (advancing_ == 0) {
        retiredSkeleton_.reset();
        retiredState_.reset();
    }
    return true;
}

void SkeletonAnimation::Awake() {
    if (!skeleton_ && !skeletonName.empty()) Load(skeletonName);
    if (!skeleton_) return;
    if (!initialSkin.empty()) SetSkin(initialSkin);
    if (!initialAnimation.empty()) SetAnimation(0, initialAnimation, initialLoop);
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

// Calls into the state run listeners; one of them may replace the skeleton under our feet.
template <class F>
auto SkeletonAnimation::Guarded(F&& f) {
    ++advancing_;
    auto result = f();
    if (--advancing_ == 0) {
        retiredSkeleton_.reset();
        retiredState_.reset();
    }
    return result;
}

TrackEntryPtr SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    if (!skeleton_) return nullptr;
    return Guarded([&] { return state_->SetAnimation(track, name, loop); });
}

TrackEntryPtr SkeletonAnimation::AddAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!skeleton_) return nullptr;
    return Guarded([&] { return state_->AddAnimation(track, name, loop, delay); });
}

void SkeletonAnimation::ClearTrack(int track) {
    Guarded([&] {
        state_->ClearTrack(track);
        return 0;
    });
}
void SkeletonAnimation::ClearTracks() {
    Guarded([&] {
        state_->ClearTracks();
        return 0;
    });
}

bool SkeletonAnimation::HasAnimation(const std::string& name) const {
    return skeleton_ && skeleton_->data().FindAnimation(name) != nullptr;
}

bool SkeletonAnimation::SetSkin(const std::string& name) { return skeleton() && skeleton_->SetSkin(name); }
bool SkeletonAnimation::SetSkins(const std::vector<std::string>& names) { return skeleton() && skeleton_->SetSkins(names); }
bool SkeletonAnimation::SetAttachment(const std::string& slot, const std::string& attachment) {
    return skeleton() && skeleton_->SetAttachment(slot, attachment);
}
Slot* SkeletonAnimation::FindSlot(const std::string& name) { return skeleton() ? skeleton_->FindSlot(name) : nullptr; }
Bone* SkeletonAnimation::FindBone(const std::string& name) { return skeleton() ? skeleton_->FindBone(name) : nullptr; }

Vec2 SkeletonAnimation::BoneWorldPosition(const std::string& name) {
    Bone* b = FindBone(name);
    if (!b || !node()) return node() ? node()->GetPosition().xy() : Vec2{};
    skeleton_->UpdateWorldTransform();
    Vec2 p = b->WorldPosition() * scale;
    return node()->TransformPoint(p);
}

void SkeletonAnimation::Advance(float dt) {
    if (!skeleton_) return;
    Guarded([&] {
        if (!paused) state_->Update(dt * timeScale);
        // A listener may have loaded another skeleton: state_ and skeleton_ are read afresh. The
        // pose is written down before the events run, as Apply poses before them: a listener that
        // looks at the skeleton sees it posed, and one that changes the tracks changes the next one.
        state_->RecordPose(pendingPose_);
        posePending_ = true;
        state_->ApplyEvents();
        return 0;
    });
}

void SkeletonAnimation::LayPendingPose() {
    if (!posePending_ || !skeleton_) return;
    posePending_ = false;
    pendingPose_.LayOn(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

void SkeletonAnimation::Update() {
    float dt = Time::deltaTime;
    if (unscaledTime) {
        double now = Time::unscaledTime;
        dt = lastUnscaled_ < 0 || now < lastUnscaled_ ? 0.f : static_cast<float>(now - lastUnscaled_);
        lastUnscaled_ = now;
        if (Scene* s = scene()) dt = std::min(dt, s->maximumDeltaTime);
    }
    Advance(dt);
}

int SkeletonAnimation::DrawWith(DrawList& out, const Mat2D& toPixels, Color multiplier) {
    lastDrawn_ = 0;
    if (!skeleton()) return 0;
    skeleton_->UpdateWorldTransform();  // game code may have moved bones since Update
    Mat2D m = toPixels * Mat2D::TRS({0, 0}, 0, {scale, scale});
    lastDrawn_ = DrawSkeleton(*skeleton_, out, m, tint * multiplier);
    return lastDrawn_;
}

void SkeletonAnimation::Draw(DrawList& out, const RenderContext& ctx) {
    if (!node() || drawnByOwner) return;
    DrawWith(out, ctx.worldToPixels * node()->WorldMatrix());
}

}  // namespace qv
