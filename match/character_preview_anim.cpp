#include "match/character_preview_anim.hpp"

#include <charconv>

#include "engine/anim/skeleton_animation.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

CharacterPreviewAnim::Look CharacterPreviewAnim::LookOf(const std::string& idOutfit, const std::string& idBow) {
    Look look;
    if (idOutfit.find('_') != std::string::npos) {
        look.skin = idOutfit.find("santa") != std::string::npos ? "santa" : "set" + idOutfit;
    } else {
        // A stored or authored id that is not a whole number shows the bare figure.
        int number = 0;
        const char* first = idOutfit.data();
        const char* last = first + idOutfit.size();
        const auto [end, error] = std::from_chars(first, last, number);
        if (idOutfit.empty() || error != std::errc() || end != last)
            qv::Log::Warning("CharacterPreviewAnim: outfit id \"" + idOutfit + "\" is not a number; the figure wears no outfit");
        else if (number > 0)
            look.skin = "set" + idOutfit;
    }
    if (idBow.find('V') != std::string::npos) {
        look.bow = "bowl/VIP";
        look.arrow = "arrow/VIP";
    } else if (idBow.find("pine") != std::string::npos) {
        look.bow = "bowl/pine_bow";
        look.arrow = "arrow/pine_arrow";
    } else if (idBow.find("reindeer") != std::string::npos) {
        look.bow = "bowl/reindeer_bow";
        look.arrow = "arrow/reindeer_arrow";
    } else {
        look.bow = "bowl/bow" + idBow;
        look.arrow = "arrow/" + idBow;
    }
    return look;
}

qv::SkeletonAnimation* CharacterPreviewAnim::Skeleton() {
    qv::SkeletonAnimation* anim = node()->GetComponent<qv::SkeletonAnimation>();
    return anim && anim->valid() ? anim : nullptr;
}

void CharacterPreviewAnim::SetSkinAndWeapon(const std::string& idOutfit, const std::string& idBow) {
    const Look look = LookOf(idOutfit, idBow);
    qv::SkeletonAnimation* anim = Skeleton();
    if (!anim) {
        qv::Log::Warning("CharacterPreviewAnim: " + node()->name + " has no skeleton to dress");
        return;
    }
    if (!anim->SetSkin(look.skin)) {
        qv::Log::Warning("CharacterPreviewAnim: no skin \"" + look.skin + "\"; the figure wears none");
        anim->SetSkin("empty");
    }
    anim->skeleton()->SetSlotsToSetupPose();
    if (attachments.size() >= 2) {
        anim->SetAttachment(attachments[0], look.arrow);
        anim->SetAttachment(attachments[1], look.bow);
    }
    anim->Advance(0.f);
}
