// The match manager as the game scene's build puts it together.
#include "combat/barrier_controller.hpp"
#include "combat/combat_templates.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/outfit_art.hpp"
#include "combat/player_controller.hpp"
#include "core/game_controller.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "match/manager.hpp"

namespace {

// The game state of a scene being built (its Awake may not have run yet).
GameController* GameStateOf(qv::Scene& scene) {
    if (GameController* gc = GameController::instance) return gc;
    return scene.root()->GetComponentInChildren<GameController>(true);
}

}  // namespace

Manager* BuildMatchManager(qv::Scene& scene, qv::Node* characterTF, qv::Node* poolTF, BarrierController* barrier) {
    if (!qv::Templates::Has(CombatTemplates::hintFire)) CombatTemplates::RegisterAll();
    PlayerController::RegisterTemplate("playerTemplate");
    EnemyController::RegisterTemplate("enemyTemplate");
    // Until the boss has a kind of its own, it fights as an enemy whose death wins the level.
    if (!qv::Templates::Has("bossTemplate")) EnemyController::RegisterTemplate("bossTemplate");

    qv::Node* n = scene.CreateNode("Manager");
    // The coin count-up's tick.
    qv::Node* tick = n->CreateChild("AudioGold");
    auto* audioGold = tick->AddComponent<qv::AudioSource>();
    // Fields first, then it wakes (in a live scene a component wakes as soon as it is added).
    n->SetActive(false);
    Manager* m = n->AddComponent<Manager>();
    m->characterTF = characterTF;
    m->poolTF = poolTF;
    m->barrier = barrier;
    m->audioGold = audioGold;
    m->LoadAuthored();
    if (GameController* gc = GameStateOf(scene)) {
        for (const BowRecord& b : gc->bows) m->bows.emplace_back(CombatTemplates::BowTemplateName(b.id));
        for (const OutfitRecord& o : gc->outfitOfPlayers)
            m->outfitOfPlayers.push_back({qv::Template(OutfitArt::TemplateName(o.id))});
    }
    if (m->bows.empty()) m->bows.emplace_back(CombatTemplates::BowTemplateName(0));
    n->SetActive(true);
    return m;
}
