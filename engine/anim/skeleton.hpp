#pragma once
// One posed instance of a SkeletonData: bone transforms, slot colours and attachments, the skins
// worn and the draw order.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton_data.hpp"

namespace qv {

struct Bone {
    const BoneData* data = nullptr;
    int parent = -1;
    // Local pose; the animation state sets it each update, game code may change it afterwards.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // Skeleton-space transform, from UpdateWorldTransform.
    Mat2D world;
    Vec2 WorldPosition() const { return {world.tx, world.ty}; }
    float WorldRotation() const;
    // Bone-local point to skeleton space.
    Vec2 LocalToSkeleton(Vec2 p) const { return world.Apply(p); }

    // The local matrix of the last UpdateWorldTransform and the pose it was made from, bit for bit:
    // most bones hold their pose from frame to frame, and the sine and cosine are the dear part.
    struct LocalCache {
        uint32_t pose[5] = {0, 0, 0, 0, 0};
        Mat2D matrix;
        bool valid = false;
    } localCache;
};

struct Slot {
    const SlotData* data = nullptr;
    Color color = Color::White();
    std::string attachment;  // name shown now; empty: nothing
    // What the slot goes back to when no animation keys it: the setup values or SetAttachment's.
    std::string baseAttachment;
    Color baseColor = Color::White();
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    // Slot indices, back to front.
    std::vector<int>& drawOrder() { return drawOrder_; }
    const std::vector<int>& drawOrder() const { return drawOrder_; }

    Bone* FindBone(const std::string& name);
    Slot* FindSlot(const std::string& name);
    int FindSlotIndex(const std::string& name) const { return data_->FindSlot(name); }

    // Skins: the default skin is always worn underneath; SetSkin wears one more ("" or "default":
    // none), SetSkins several (later ones win where they overlap: body, then hat, ...).
    bool SetSkin(const std::string& name);
    bool SetSkins(const std::vector<std::string>& names);
    const std::vector<const Skin*>& skins() const { return skins_; }
    // Adds an attachment of this instance only (looked up before any skin), e.g. a weapon built
    // from game data.
    void AddAttachment(const std::string& slot, Attachment attachment);

    // Shows `attachment` (looked up in the worn skins) on the slot from now on; "" hides it.
    // False, logged, when the slot or the attachment does not exist (the slot is left as it was).
    bool SetAttachment(const std::string& slot, const std::string& attachment);
    // The attachment a slot would show under this name, or null.
    const Attachment* GetAttachment(int slot, const std::string& name) const;
    const Attachment* CurrentAttachment(int slot) const;

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Also forgets SetAttachment's choices.
    void SetSlotsToSetupPose();
    // Bones to setup, slots to their base values, draw order to setup (before animations apply).
    void ResetToBase();
    void UpdateWorldTransform();

    // Tint of the whole skeleton.
    Color color = Color::White();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<int> drawOrder_;
    std::vector<const Skin*> skins_;  // worn skins, the default one not included
    std::vector<std::map<std::string, Attachment>> own_;  // per slot
};

}  // namespace qv
