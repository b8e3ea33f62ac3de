/*
 * Holds one global pointer to the current handler. Until one is set, Get() hands out a static base
 * object whose methods just write a debug line, so callers need no null check.
 */
#include "match/live_features.hpp"

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"

namespace {
LiveFeatures* g_live = nullptr;
}  // namespace

LiveFeatures& LiveFeatures::Get() {
    static LiveFeatures notBuilt;
    return g_live ? *g_live : notBuilt;
}

void LiveFeatures::Set(LiveFeatures* live) { g_live = live; }

void LiveFeatures::Clear(LiveFeatures* live) {
    // A handler that was already replaced must not unset its successor.
    if (g_live == live) g_live = nullptr;
}

void LiveFeatures::DailyBonusOnStart() { qv::Log::Debug("not built yet: DailyBonusManager.OnStart"); }

void LiveFeatures::UpdateMissionIconOnHome() { qv::Log::Debug("not built yet: DailyBonusManager.UpdateMissionIconOnHome"); }

void LiveFeatures::OnGiftExplosion(qv::Node& gift) {
    qv::Log::Debug("not built yet: GiftNoel.OnGiftExplosion on \"" + gift.name + "\"");
}
