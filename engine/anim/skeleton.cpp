/*
 * Holds one poseable copy of shared skeleton data and turns its local bone poses into
 * skeleton-space matrices. The constructor sizes bones and slots to match the data and keeps
 * pointers into it, so indices agree across data, slots and per-instance attachments. Slots store
 * attachment names, resolved against the worn skins at each lookup. Changing a bone's local pose
 * does not touch its world matrix until UpdateWorldTransform runs, so call that after posing and
 * before reading world positions.
 */
#include "engine/anim/skeleton.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>

#include "engine/core/log.hpp"

namespace qv {

// Taken from the direction of the transformed x axis, so the result lies within -180 to 180
// degrees: a total turn of 270 reads as -90.
float Bone::WorldRotation() const { return std::atan2(world.b, world.a) * kRad2Deg; }

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    // An empty skeleton stands in for null data, so the other methods can dereference data_
    // unchecked.
    if (!data_) data_ = std::make_shared<SkeletonData>();
    bones_.resize(data_->bones.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        bones_[i].data = &data_->bones[i];
        bones_[i].parent = data_->bones[i].parent;
    }
    slots_.resize(data_->slots.size());
    for (size_t i = 0; i < slots_.size(); ++i) slots_[i].data = &data_->slots[i];
    own_.resize(slots_.size());
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(const std::string& name) {
    int i = data_->FindBone(name);
    return i < 0 ? nullptr : &bones_[static_cast<size_t>(i)];
}

Slot* Skeleton::FindSlot(const std::string& name) {
    int i = data_->FindSlot(name);
    return i < 0 ? nullptr : &slots_[static_cast<size_t>(i)];
}

bool Skeleton::SetSkin(const std::string& name) {
    if (name.empty() || name == "default") return SetSkins({});
    return SetSkins({name});
}

// Replaces the whole worn set even when it returns false: unknown names are skipped and the rest
// are worn, so one unknown name alone leaves just the default skin.
bool Skeleton::SetSkins(const std::vector<std::string>& names) {
    std::vector<const Skin*> worn;
    bool ok = true;
    for (const auto& n : names) {
        if (n.empty() || n == "default") continue;
        if (const Skin* s = data_->FindSkin(n))
            worn.push_back(s);
        else {
            Log::Warning("anim: " + data_->name + ": no skin \"" + n + "\"");
            ok = false;
        }
    }
    skins_ = std::move(worn);
    return ok;
}

void Skeleton::AddAttachment(const std::string& slot, Attachment attachment) {
    int i = data_->FindSlot(slot);
    if (i < 0) {
        Log::Warning("anim: " + data_->name + ": no slot \"" + slot + "\" for attachment \"" + attachment.name + "\"");
        return;
    }
    std::string key = attachment.name;
    // An attachment of the same name on this slot is overwritten. Adding one does not show it; the
    // slot must also name it.
    own_[static_cast<size_t>(i)][key] = std::move(attachment);
}

const Attachment* Skeleton::GetAttachment(int slot, const std::string& name) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size()) || name.empty()) return nullptr;
    const auto& own = own_[static_cast<size_t>(slot)];
    if (auto it = own.find(name); it != own.end()) return &it->second;
    // Searched from the last worn skin back: with {body, hat} both defining the name for this
    // slot, hat's is returned.
    for (auto it = skins_.rbegin(); it != skins_.rend(); ++it)
        if (const Attachment* a = (*it)->Find(slot, name)) return a;
    if (const Skin* d = data_->DefaultSkin()) return d->Find(slot, name);
    return nullptr;
}

const Attachment* Skeleton::CurrentAttachment(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return nullptr;
    return GetAttachment(slot, slots_[static_cast<size_t>(slot)].attachment);
}

bool Skeleton::SetAttachment(const std::string& slot, const std::string& attachment) {
    int i = data_->FindSlot(slot);
    if (i < 0) {
        Log::Warning("anim: " + data_->name + ": no slot \"" + slot + "\"");
        return false;
    }
    if (!attachment.empty() && !GetAttachment(i, attachment)) {
        Log::Warning("anim: " + data_->name + ": slot \"" + slot + "\" has no attachment \"" + attachment +
                     "\" in the worn skins");
        return false;
    }
    Slot& s = slots_[static_cast<size_t>(i)];
    // Both are set because ResetToBase copies baseAttachment back and would otherwise undo the
    // choice.
    s.attachment = s.baseAttachment = attachment;
    return true;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) {
        b.x = b.data->x;
        b.y = b.data->y;
        b.rotation = b.data->rotation;
        b.scaleX = b.data->scaleX;
        b.scaleY = b.data->scaleY;
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (auto& s : slots_) {
        s.attachment = s.baseAttachment = s.data->attachment;
        s.color = s.baseColor = s.data->color;
    }
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

// Unlike SetSlotsToSetupPose, this leaves the base values alone, so a SetAttachment choice
// survives it.
void Skeleton::ResetToBase() {
    SetBonesToSetupPose();
    for (auto& s : slots_) {
        // Compared first: most slots show their base attachment already, and a compare is cheaper.
        if (s.attachment != s.baseAttachment) s.attachment = s.baseAttachment;
        s.color = s.baseColor;
    }
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i) drawOrder_[i] = static_cast<int>(i);
}

void Skeleton::UpdateWorldTransform() {
    // Parents come before children in the data, so one pass suffices.
    for (auto& b : bones_) {
        const uint32_t pose[5] = {std::bit_cast<uint32_t>(b.x), std::bit_cast<uint32_t>(b.y),
                                  std::bit_cast<uint32_t>(b.rotation), std::bit_cast<uint32_t>(b.scaleX),
                                  std::bit_cast<uint32_t>(b.scaleY)};
        Bone::LocalCache& c = b.localCache;
        // The valid flag matters for an all-zero pose, which would match the cache's initial zeros
        // before any matrix was built.
        if (!c.valid || !std::equal(std::begin(pose), std::end(pose), std::begin(c.pose))) {
            c.matrix = Mat2D::TRS({b.x, b.y}, b.rotation, {b.scaleX, b.scaleY});
            std::copy(std::begin(pose), std::end(pose), std::begin(c.pose));
            c.valid = true;
        }
        // Recomputed even on a cache hit, since a parent may have moved while this bone's local
        // pose stayed the same.
        b.world = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].world * c.matrix : c.matrix;
    }
}

}  // namespace qv
