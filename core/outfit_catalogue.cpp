/*
 * Turns outfit JSON into records, logging a bad field and carrying on with a usable value. Load
 * and Parse both end in FromJson, which passes each object of the list to ReadOutfit, and that
 * passes each piece to ReadPart. An outfit's place in the list decides its id, so a bad entry is
 * replaced by a plain outfit, while a bad piece is simply dropped. Page prices are read after the
 * list and then used to check how ordinary outfits can be earned.
 */
#include "core/outfit_catalogue.hpp"

#include <nlohmann/json.hpp>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"

namespace {
// The index of a name is cast straight to BodyPart_StickMan, so the order here must follow the
// enum. Names are compared exactly, including case.
constexpr const char* kBodyParts[kBodyPartCount] = {"Head",       "Torso",      "R_ArmLower", "R_ArmUpper",
                                                    "L_ArmLower", "L_ArmUpper", "R_LegUpper", "R_LegLower",
                                                    "R_Foot",     "L_LegUpper", "L_LegLower", "L_Foot"};
// Indexed by MissionToAchiveOutFit value in the same way; MissionFromName walks these seven
// entries.
constexpr const char* kMissions[] = {"PlayGameNDays", "ShootNArrow", "HeadshotNTime", "KillNEnemy",
                                     "KillNBoss",     "EarnGold",    "None"};

// Fills p from one piece and returns false when the caller must drop it. A body part and a shape
// are required; the other fields fall back to defaults.
bool ReadPart(const nlohmann::json& j, const std::string& where, OutfitPartRecord& p) {
    if (!j.is_object()) {
        qv::Log::Warning(where + " is not an object; skipped");
        return false;
    }
    JsonFields f(j, where);
    // The body part may be given as a name or as a whole number from 0 to kBodyPartCount - 1. With
    // "Torso" or 1 the result is the second entry of the table.
    const auto it = j.find("bodyPart_StickMan");
    bool ok = false;
    if (it != j.end() && it->is_string())
        ok = OutfitCatalogue::BodyPartFromName(it->get<std::string>(), p.bodyPart_StickMan);
    else if (it != j.end() && it->is_number_integer() && it->get<int>() >= 0 &&
             it->get<int>() < kBodyPartCount) {
        // The range was tested above, so the cast cannot yield a value outside the table.
        p.bodyPart_StickMan = static_cast<BodyPart_StickMan>(it->get<int>());
        ok = true;
    }
    if (!ok) {
        qv::Log::Warning(where + ": \"bodyPart_StickMan\" is not a body part; piece skipped");
        return false;
    }
    // Only emptiness is tested; a shape name that nothing knows passes through here without a log
    // line.
    p.shape = f.String("shape", "");
    if (p.shape.empty()) {
        qv::Log::Warning(where + ": no \"shape\"; piece skipped");
        return false;
    }
    p.color = f.Colour("color", p.color);
    if (f.Has("accent")) p.accent = f.Colour("accent", p.accent);
    p.helmet = f.Has("helmet") && f.Bool("helmet", false);
    if (p.helmet && p.bodyPart_StickMan != BodyPart_StickMan::Head) {
        qv::Log::Warning(where + ": a helmet must sit on the head; worn as a plain piece");
        p.helmet = false;
    }
    // Read after the head check, so a piece demoted from helmet keeps a count of 0.
    if (p.helmet) p.countBlockArrow = f.Int("countBlockArrow", 0, 0, 100);
    return true;
}

OutfitRecord ReadOutfit(const nlohmann::json& j, int index, const std::string& source) {
    // The list index is 0-based and ids are 1-based: the first outfit has id 1.
    const int id = index + 1;
    const std::string where = source + ": outfit " + std::to_string(id);
    JsonFields f(j, where);
    OutfitRecord o;
    o.id = id;
    if (f.Has("id")) {
        // The authored id is only compared with the place, never stored. Using it could break the
        // rule that id k sits at index k - 1.
        int given = f.Int("id", id, -1000000, 1000000);
        if (given != id)
            qv::Log::Warning(where + ": \"id\" is " + std::to_string(given) +
                             " but the outfit stands at place " + std::to_string(id) +
                             "; its place in the list is its id");
    }
    // Without an authored value the id itself, as text, serves as the skin id.
    o.idAnim = f.String("idAnim", std::to_string(id));
    o.nameOutfit = f.String("nameOutfit", "Outfit " + std::to_string(id));
    o.skin = f.Colour("skin", o.skin);
    o.hpAdded = f.Int("hpAdded", 0, 0, 10000);
    o.hpUpgraded = f.Float("hpUpgraded", 0.f, 0.f, 10000.f);
    o.costUpgrade = f.Int("costUpgrade", 100, 1, 10000000);
    o.isBonusOutfit = f.Has("isBonusOutfit") && f.Bool("isBonusOutfit", false);
    // The key must be known to exist before the lookup: operator[] on a const JSON object has no
    // defined result for a missing key.
    if (f.Has("outfitParts") && j["outfitParts"].is_array()) {
        const auto& parts = j["outfitParts"];
        for (size_t i = 0; i < parts.size(); ++i) {
            OutfitPartRecord p;
            if (ReadPart(parts[i], where + ": piece " + std::to_string(i), p)) o.outfitParts.push_back(p);
        }
    } else {
        qv::Log::Warning(where +
                         ": \"outfitParts\" is missing or not a list; the outfit only tints the body");
    }
    int helmets = 0;
    for (auto& p : o.outfitParts)
        if (p.helmet && ++helmets > 1) {
            // The fighter wears only the first helmet; a second would be a head piece that never falls.
            qv::Log::Warning(where + ": more than one helmet; only the first counts");
            p.helmet = false;
        }
    if (f.Has("missionToAchiveOutFit")) {
        const auto& m = j["missionToAchiveOutFit"];
        // The type is tested first, since get<std::string>() throws on a value that is not a
        // string.
        if (!m.is_string() ||
            !OutfitCatalogue::MissionFromName(m.get<std::string>(), o.missionToAchiveOutFit)) {
            qv::Log::Warning(where + ": \"missionToAchiveOutFit\" is not a mission kind; None");
            o.missionToAchiveOutFit = MissionToAchiveOutFit::None;
        }
    }
    // Without a mission countMission stays 0 and an authored value is not read.
    if (o.missionToAchiveOutFit != MissionToAchiveOutFit::None) {
        // The store divides the progress by the target.
        o.countMission = f.Int("countMission", 1, 1, 100000000);
    }
    return o;
}
}  // namespace

// Linear search of the table; out is left untouched when the name is unknown.
bool OutfitCatalogue::BodyPartFromName(std::string_view name, BodyPart_StickMan& out) {
    for (int i = 0; i < kBodyPartCount; ++i)
        if (name == kBodyParts[i]) {
            out = static_cast<BodyPart_StickMan>(i);
            return true;
        }
    return false;
}

bool OutfitCatalogue::MissionFromName(std::string_view name, MissionToAchiveOutFit& out) {
    // The bound is the length of kMissions and has to change together with that table.
    for (int i = 0; i < 7; ++i)
        if (name == kMissions[i]) {
            out = static_cast<MissionToAchiveOutFit>(i);
            return true;
        }
    return false;
}

std::string OutfitCatalogue::DefaultPath() {
    return ContentFiles::Path("outfits.json");
}

OutfitCatalogue OutfitCatalogue::Load(const std::string& path) {
    auto doc = ContentFiles::ReadJson(path);
    // An unreadable document gives an empty catalogue, so callers must be ready for an empty
    // outfits list.
    if (!doc) return {};
    return FromJson(*doc, path);
}

OutfitCatalogue OutfitCatalogue::Parse(const std::string& text, const std::string& source) {
    auto doc = ContentFiles::ParseJson(text, source);
    if (!doc) return {};
    return FromJson(*doc, source);
}

OutfitCatalogue OutfitCatalogue::FromJson(const nlohmann::json& doc, const std::string& source) {
    OutfitCatalogue cat;
    // The tests run from left to right: contains guards the const lookup that follows it.
    if (!doc.is_object() || !doc.contains("outfits") || !doc["outfits"].is_array()) {
        qv::Log::Error(source + ": no \"outfits\" list; no outfits loaded");
        return cat;
    }
    const auto& list = doc["outfits"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object()) {
            qv::Log::Error(source + ": outfit " + std::to_string(i + 1) +
                           " is not an object; a plain outfit stands in so later ids stay put");
            OutfitRecord o;
            o.id = static_cast<int>(i) + 1;
            o.idAnim = std::to_string(o.id);
            o.nameOutfit = "Outfit " + std::to_string(o.id);
            // Matches the default ReadOutfit uses; the record's own default would be 0.
            o.costUpgrade = 100;
            cat.outfits.push_back(o);
            continue;
        }
        cat.outfits.push_back(ReadOutfit(list[i], static_cast<int>(i), source));
    }
    // Only a warning: a short list is still loaded as it is.
    if (static_cast<int>(cat.outfits.size()) < kOrdinaryOutfitCount)
        qv::Log::Warning(source + ": only " + std::to_string(cat.outfits.size()) +
                         " outfits; the game expects " + std::to_string(kOrdinaryOutfitCount) +
                         " ordinary ones");
    // When the key is missing the list stays empty, and the check below then takes every page
    // price as 0.
    if (doc.contains("valueAccessory"))
        cat.valueAccessory =
            JsonFields::WholeNumbers(doc["valueAccessory"], source + ": valueAccessory", 0, 100000000);
    else
        qv::Log::Warning(source + ": \"valueAccessory\" is missing; every page is a mission page");
    // An ordinary outfit on a mission page with no mission can never be earned.
    for (const auto& o : cat.outfits) {
        // Bonus outfits and ids above 18 are outside the earning rules checked here.
        if (o.isBonusOutfit || o.id > kOrdinaryOutfitCount) continue;
        // Six ids share a page: ids 1 to 6 give page 0, id 7 gives page 1 and id 18 gives page 2.
        int page = o.Page();
        // A page beyond the end of the price list counts as a mission page instead of being read
        // out of bounds.
        int price = page < static_cast<int>(cat.valueAccessory.size()) ? cat.valueAccessory[page] : 0;
        if (price <= 0 && o.missionToAchiveOutFit == MissionToAchiveOutFit::None)
            qv::Log::Warning(source + ": outfit " + std::to_string(o.id) +
                             " is on a mission page without a mission; it can never be earned");
    }
    return cat;
}
