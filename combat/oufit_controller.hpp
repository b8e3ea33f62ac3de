#pragma once
// The component of an outfit template: it dresses the fighter the outfit was made under (its
// pieces hung on the fighter's body parts, the body tinted, the helmet, the health it adds).
#include <string>
#include <vector>

#include "combat/combat_types.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/templates.hpp"

class StickMan;

namespace qv {
class Node;
class Renderable;
}  // namespace qv

// One piece of an outfit and the body part of the fighter that carries it. Until the outfit is
// put on, the sprite's sorting order is counted from the body part's own (0 lies just over it,
// below 0 behind it).
struct OutfitPart {
    BodyPart_StickMan bodyPart_StickMan = BodyPart_StickMan::Head;
    qv::Ref<qv::Node> bodyPart;
    qv::Ref<qv::Renderable> sprite;
};

class OufitController : public qv::Behaviour {
public:
    qv::Template outfitUI;  // the outfit's store picture
    std::string idAnim;     // the outfit's skin in the preview character
    std::vector<OutfitPart> outfitParts;
    qv::Color skin{1, 1, 1, 1};
    qv::Ref<StickMan> stickMan;
    std::string nameOutfit;
    int hpAdded = 0;
    float hpUpgraded = 0.f;
    int costUpgrade = 0;

    // Every piece follows its body part of the fighter; then the body is tinted.
    void SetOutfit();
    // The first head piece with its own body becomes the fighter's helmet.
    void AddHelmet();
    // The fighter's health grows by the outfit's bonus.
    void AddHp();
    void SetSkinStickMan();
};
