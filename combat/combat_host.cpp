/*
 * Keeps one pointer to the current host and falls back to a shared bare host, so Get() returns a
 * host even before a match sets one. The bare host's effects start the node's own component or
 * only log.
 */
#include "combat/combat_host.hpp"

#include "combat/floating_feedback.hpp"
#include "core/game_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace {
// Not owned: a host must be cleared before it is destroyed, or Get() would return a dangling
// reference.
CombatHost* g_host = nullptr;
}  // namespace

CombatHost& CombatHost::Bare() {
    static BareCombatHost bare;
    return bare;
}

CombatHost& CombatHost::Get() { return g_host ? *g_host : Bare(); }

void CombatHost::Set(CombatHost* host) { g_host = host; }

void CombatHost::Clear(CombatHost* host) {
    if (g_host == host) g_host = nullptr;
}

const qv::Template& BareCombatHost::EffectTemplate(CombatEffect which) const {
    // Same order as CombatEffect, whose value is the index: IceArrow is 3 and picks
    // "effectIceArrow".
    static const qv::Template named[] = {
        qv::Template("effectBloodBody"),  qv::Template("effectBloodHead"),      qv::Template("effectFireArrow"),
        qv::Template("effectIceArrow"),   qv::Template("effectExplosionArrow"), qv::Template("effectSmallFire"),
        qv::Template("effectBigFire"),
    };
    return named[static_cast<int>(which)];
}

void BareCombatHost::BossTeleport(qv::Node& zone) {
    qv::Log::Debug("no match in this scene: the boss of teleport zone \"" + zone.name + "\" stays");
}

void BareCombatHost::ChangeGold(int coinAdd) { GameController::StoreGoldChange(coinAdd); }

void BareCombatHost::AnimateFloatingText(qv::Node& text, float timeWait) {
    // A text without the component is left as it was spawned.
    if (auto* f = text.GetComponent<FloatingText>()) f->Begin(timeWait);
}

void BareCombatHost::FlyCoin(qv::Node& coin, int /*coinAdded: stored when thrown*/) {
    if (auto* c = coin.GetComponent<FlyingCoin>()) c->Begin();
}

void BareCombatHost::OnGiftExplosion(qv::Node& gift) {
    qv::Log::Debug("no live features in this scene: gift \"" + gift.name + "\" is not opened");
}
