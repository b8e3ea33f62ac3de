#pragma once
// The outfit templates ("outfit_<id>"): one node per piece of the catalogue's outfit, drawn in
// the frame of the body part that will carry it, under a root with the OufitController. A helmet
// is a head piece with its own held 2D body, collider and Helmet record.
#include <string>
#include <vector>

struct OutfitPartRecord;
struct OutfitRecord;

namespace qv {
class Node;
class ShapeRenderer;
}  // namespace qv

struct OutfitArt {
    static std::string TemplateName(int outfitId) { return "outfit_" + std::to_string(outfitId); }
    // The outfit's store picture (the interface registers it; "outfitUI_0" is the undressed figure).
    static std::string UITemplateName(int outfitId) { return "outfitUI_" + std::to_string(outfitId); }
    static void RegisterAll(const std::vector<OutfitRecord>& outfits);
    static void Build(qv::Node& root, const OutfitRecord& record);
    // The piece's shapes; returns its sorting order relative to its body part's.
    static int DrawPiece(qv::ShapeRenderer& art, const OutfitPartRecord& piece);
};
