#pragma once
// The bows' pictures in the stores, drawn from the catalogue: the store picture of a bow
// ("bowUI_<id>"), its arrow ("arrowUI_<id>", as many arrows as a shot fires) and the large picture
// shown when it is selected or received ("bowCharacter_<id>"). Colours come from the bow's own
// art; how much metal, gems and aura it wears comes from how hard it hits, so a stronger bow looks
// it; fire, ice and bomb bows carry their element.
#include <string>
#include <vector>

#include "core/bow_record.hpp"
#include "engine/render/shape_primitive.hpp"

namespace BowStoreArt {

// 0 for the weakest shot of the catalogue up to 1 for the strongest (damage x arrows per shot).
float Strength(const BowRecord& bow);
// 1 to 5 stars from the strength.
int Stars(const BowRecord& bow);

// Primitives in art units, the picture inside the box [-1, 1] x [-1, 1].
std::vector<qv::ShapePrimitive> BowPicture(const BowRecord& bow);
std::vector<qv::ShapePrimitive> ArrowPicture(const BowRecord& bow);
std::vector<qv::ShapePrimitive> LargePicture(const BowRecord& bow);

std::string BowTemplateName(int id);
std::string ArrowTemplateName(int id);
std::string CharacterTemplateName(int id);

// Registers the three pictures of every bow: interface images that fill the element they are
// put under, keeping their proportions.
void RegisterTemplates(const std::vector<BowRecord>& bows);

}  // namespace BowStoreArt
