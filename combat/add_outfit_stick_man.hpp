#pragma once
// How an outfit reaches a fighter: the renderers it tints and the body-part nodes its pieces
// are hung on (indexed by BodyPart_StickMan).
#include <array>
#include <vector>

#include "combat/combat_types.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Image;
class Node;
class Renderable;
}  // namespace qv

class AddOutfitStickMan : public qv::Behaviour {
public:
    std::vector<qv::Ref<qv::Renderable>> spriteBody;  // limbs and head in the arena
    qv::Ref<qv::Renderable> torsoSprite;
    std::vector<qv::Ref<qv::Image>> imgBody;          // the same on the menu figures
    qv::Ref<qv::Image> torsoImg;
    std::array<qv::Ref<qv::Node>, kBodyPartCount> body;
    qv::Ref<qv::Node> outfit;

    void SetSkinStickMan(qv::Color color);
    void SetSkinStickManUI(qv::Color color);
};
