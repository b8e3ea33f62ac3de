#pragma once
// One outfit of the catalogue as authored: what it puts on the fighter, what it adds, what it
// costs to upgrade and how an ordinary outfit is earned.
#include <string>
#include <vector>

#include "core/game_enums.hpp"
#include "engine/core/math.hpp"

// A piece of the outfit, carried by one body part of the fighter.
struct OutfitPartRecord {
    BodyPart_StickMan bodyPart_StickMan = BodyPart_StickMan::Head;
    // Procedural shape of the piece: headband, hood, cap, helmet, horned_helmet, kabuto,
    // tricorn, mask, crown, crest_helmet, great_helm, headdress, santa_hat, elf_hat (head);
    // vest, cape, armor, coat, robe, sash (torso); bracer, pauldron (arms); greave (lower legs);
    // boot (feet).
    std::string shape;
    qv::Color color{1, 1, 1, 1};
    qv::Color accent{0, 0, 0, 1};
    // A head piece with its own body: the fighter's helmet. It absorbs countBlockArrow arrows and
    // is knocked off by the next one.
    bool helmet = false;
    int countBlockArrow = 0;
};

struct OutfitRecord {
    int id = 1;                  // outfit ids start at 1; index in outfitOfPlayers = id - 1
    std::string idAnim;          // skin id in the preview character ("12", or a name with "_")
    std::string nameOutfit;      // display name
    qv::Color skin{1, 1, 1, 1};  // tint of the fighter's body
    int hpAdded = 0;             // health added when worn
    float hpUpgraded = 0.f;      // health added per upgrade level
    int costUpgrade = 0;         // coins of the first upgrade level (then 2x per level)
    std::vector<OutfitPartRecord> outfitParts;
    bool isBonusOutfit = false;  // owned by every player, never offered by a mission or spin
    // How an ordinary outfit on a mission page is earned (None on spin pages and bonus outfits).
    MissionToAchiveOutFit missionToAchiveOutFit = MissionToAchiveOutFit::None;
    int countMission = 0;

    // Store page of an ordinary outfit (six per page).
    int Page() const { return (id - 1) / 6; }
};
