#pragma once
// The animated character of the stores and panels: a skeleton on the same node wearing an
// outfit's skin and holding a bow and its arrow, chosen by their animation ids.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"

namespace qv {
class SkeletonAnimation;
}

class CharacterPreviewAnim : public qv::Behaviour {
public:
    // The skin and the two attachments an outfit id and a bow id stand for.
    struct Look {
        std::string skin = "empty";
        std::string bow;
        std::string arrow;
    };
    static Look LookOf(const std::string& idOutfit, const std::string& idBow);

    bool isMove = false;
    bool isUpgrading = false;
    // Slot names: entry 0 holds the arrow, entry 1 the bow.
    std::vector<std::string> attachments{"arrow", "bow"};

    // Wears the skin, puts the slots back to their set-up pose, hangs the arrow and the bow and
    // shows the figure so at once.
    void SetSkinAndWeapon(const std::string& idOutfit, const std::string& idBow);

private:
    qv::SkeletonAnimation* Skeleton();
};
