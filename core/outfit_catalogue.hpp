#pragma once
// The authored outfits (content/outfits.json): the list in id order (outfit id k at index k - 1)
// and the coin price of each outfit-store page's random unlock (0 on mission pages).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/outfit_record.hpp"

struct OutfitCatalogue {
    static constexpr int kOrdinaryOutfitCount = 18;

    std::vector<OutfitRecord> outfits;
    std::vector<int> valueAccessory;

    static OutfitCatalogue Load(const std::string& path);
    static OutfitCatalogue LoadDefault() { return Load(DefaultPath()); }
    static std::string DefaultPath();
    static OutfitCatalogue Parse(const std::string& text, const std::string& source);
    static OutfitCatalogue FromJson(const nlohmann::json& doc, const std::string& source);

    // "Head", "Torso", ... or the number; null for anything else.
    static bool BodyPartFromName(std::string_view name, BodyPart_StickMan& out);
    // "PlayGameNDays", ... "None".
    static bool MissionFromName(std::string_view name, MissionToAchiveOutFit& out);
};
