#pragma once
// The menu stick figure and the outfits' store pictures ("outfitUI_<id>", the template an
// outfit's OufitController names in `outfitUI`): the fighter's own proportions standing at rest,
// one interface image per body part (AddOutfitStickMan.imgBody, torsoImg and body[]), the
// outfit's pieces drawn over the parts that carry them exactly as the arena draws them, and the
// body tinted with the outfit's skin through AddOutfitStickMan.SetSkinStickManUI. The figure
// fills the element it is put under, keeping its proportions, feet at the bottom.
//
// "outfitUI_0" is the undressed figure (no outfit worn). The outfit store's cells and the black
// list's cards put these under their holders; a card may tint the figure again (a silhouette).
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/shape_primitive.hpp"

struct OutfitRecord;

namespace qv {
class Node;
}

namespace OutfitUIArt {

// "outfitUI_<id>" (ids from 1; 0 is the undressed figure).
std::string TemplateName(int outfitId);

// Registers the picture of every outfit of the catalogue and the undressed figure. Registering
// again replaces them (the catalogue was read again).
void RegisterTemplates(const std::vector<OutfitRecord>& outfits);

// Builds the figure on `root`: stretched over its parent, dressed in `outfit` (null: none),
// tinted with its skin. The body colours are the player's fighter's.
void Build(qv::Node& root, const OutfitRecord* outfit);

// A fresh copy of outfit `outfitId`'s picture under `holder`, replacing what the holder held;
// the undressed figure for an id the catalogue has not (logged). Null without a holder.
qv::Node* Put(qv::Node* holder, int outfitId);

// Where a body part's frame stands in the figure (art units = world units of the fighter, the
// figure's feet on y = 0, facing +x) and its turn in degrees.
struct Frame {
    qv::Vec2 position;
    float rotation = 0.f;
};
Frame PartFrame(int bodyPart);
// A primitive drawn in a part's frame, moved into the figure's.
qv::ShapePrimitive ToFigure(qv::ShapePrimitive p, const Frame& frame);
// The art box every figure is fitted by (the same for all outfits, so figures line up).
constexpr float kBoundsX = -2.3f, kBoundsY = -0.35f, kBoundsW = 4.6f, kBoundsH = 7.f;

}  // namespace OutfitUIArt
