#include "combat/check_teleport.hpp"

#include "combat/boss_controller.hpp"

#include "engine/core/node.hpp"
#include "engine/physics/box_collider2d.hpp"

qv::Node* CheckTeleport::Build(qv::Node& bossRoot, BossController& owner) {
    qv::Node* zone = bossRoot.CreateChild("CheckTeleport");
    zone->tag = "CheckTeleport";
    // The default layer: the bomb's blast, which searches fighters and arrows, never finds it.
    zone->layer = 0;
    zone->SetLocalPosition({kAhead, kCentreY, 0.f});
    auto* col = zone->AddComponent<qv::BoxCollider2D>();
    col->SetIsTrigger(true);
    col->SetSize({kWidth, kHeight});
    auto* record = zone->AddComponent<CheckTeleport>();
    record->boss = &owner;
    zone->SetActive(false);
    return zone;
}
