#pragma once
// A skeleton with its animation state on a node: advanced in Update by Time::deltaTime and drawn in
// the node's space (skeleton units times `scale` are node units), tinted by Renderable::tint.
// Inside a UI canvas, set `drawnByOwner` and let a UI graphic call DrawWith with its own mapping.
//
//   auto* anim = node->AddComponent<SkeletonAnimation>();
//   anim->Load("giftbox");                 // content/anim/giftbox.json
//   anim->SetAnimation(0, "idle", true);
//   anim->state().onComplete = [](TrackEntry& e) { ... };
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_state.hpp"
#include "engine/anim/skeleton.hpp"
#include "engine/render/renderable.hpp"

namespace qv {

class SkeletonAnimation : public Renderable {
public:
    // Set before the component wakes (templates), or call Load later.
    std::string skeletonName;
    std::string initialSkin;
    std::string initialAnimation;
    bool initialLoop = true;

    float timeScale = 1.f;
    // Skeleton units to node units.
    float scale = 1.f;
    // The renderer skips it; whoever owns it (a UI graphic) draws it through DrawWith.
    bool drawnByOwner = false;
    // Counts game time ignoring Time::timeScale (menus over a paused game).
    bool unscaledTime = false;
    // Stops advancing; the pose holds.
    bool paused = false;

    // Loads content/anim/<name>.json (shared, cached). False, logged, when it cannot; the component
    // then draws nothing and its calls are harmless.
    bool Load(const std::string& name);
    bool SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    bool valid() const { return skeleton_ != nullptr; }

    // Null until a skeleton is loaded. Posed as of the last update.
    Skeleton* skeleton() {
        LayPendingPose();
        return skeleton_.get();
    }
    // Always usable (an empty state before loading).
    AnimationState& state() { return *state_; }

    TrackEntryPtr SetAnimation(int track, const std::string& name, bool loop);
    TrackEntryPtr AddAnimation(int track, const std::string& name, bool loop, float delay);
    void ClearTrack(int track);
    void ClearTracks();
    bool HasAnimation(const std::string& name) const;

    bool SetSkin(const std::string& name);
    bool SetSkins(const std::vector<std::string>& names);
    bool SetAttachment(const std::string& slot, const std::string& attachment);
    Slot* FindSlot(const std::string& name);
    Bone* FindBone(const std::string& name);
    // A bone's position in world (node parent) space, for effects placed on it.
    Vec2 BoneWorldPosition(const std::string& name);

    // Advances and poses by dt seconds at once (Update does this with the frame time). The pose is
    // written down and laid on the skeleton when something looks at it (drawing, the skeleton or a
    // bone or slot asked for), so one nobody draws costs no posing; what it shows is the same.
    void Advance(float dt);

    void Awake() override;
    void Update() override;
    void Draw(DrawList& out, const RenderContext& ctx) override;
    // For canvases and other owners that place the skeleton themselves: `toPixels` maps node units
    // to target pixels; `multiplier` tints on top of `tint`. Returns the attachments drawn.
    int DrawWith(DrawList& out, const Mat2D& toPixels, Color multiplier = Color::White());
    int lastDrawnAttachments() const { return lastDrawn_; }

private:
    template <class F>
    auto Guarded(F&& f);
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_ = std::make_unique<AnimationState>(nullptr);
    // Replaced by a listener while they were running: freed once the update is over.
    std::unique_ptr<Skeleton> retiredSkeleton_;
    std::unique_ptr<AnimationState> retiredState_;
    int advancing_ = 0;
    void LayPendingPose();
    RecordedPose pendingPose_;
    bool posePending_ = false;
    double lastUnscaled_ = -1;
    int lastDrawn_ = 0;
};

}  // namespace qv
