#pragma once
// Registers the combat templates when the game scene is assembled: the effects of
// content/effects, one bow and one arrow per catalogue bow ("bow_<id>", "arrow_<id>"), the
// fighter's floating feedback ("healthBar", "damageGotTxt", "headShotTxt", "coinEffect") and the
// aim-hint dot ("hintFire") and one outfit per catalogue outfit ("outfit_<id>", outfit_art.hpp). Fighter templates are registered by their kinds
// (RegisterFighterTemplate<Kind>, fighter_template.hpp).
#include <string>
#include <vector>

struct BowRecord;

namespace qv {
class Node;
}

struct CombatTemplates {
    static constexpr const char* healthBar = "healthBar";
    static constexpr const char* damageGotTxt = "damageGotTxt";
    static constexpr const char* headShotTxt = "headShotTxt";
    static constexpr const char* coinEffect = "coinEffect";
    static constexpr const char* hintFire = "hintFire";

    static std::string BowTemplateName(int id) { return "bow_" + std::to_string(id); }
    static std::string ArrowTemplateName(int id) { return "arrow_" + std::to_string(id); }

    // Everything above, with the bows of the game state's catalogue (or content/bows.json when
    // no game state exists yet). Safe to call again (templates are replaced).
    static void RegisterAll();
    static void RegisterBows(const std::vector<BowRecord>& bows);
    static void RegisterFeedback();
    // Body parts of fighters pass through each other.
    static void SetUpLayers();

    // Builders, for tests and tools.
    static void BuildBow(qv::Node& root, const BowRecord& record);
    static void BuildArrow(qv::Node& root, const BowRecord& record);
};
