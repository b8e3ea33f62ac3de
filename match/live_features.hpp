#pragma once
// What the match flow asks of the live features (daily bonus, missions, the Christmas event),
// which are built on top of the match. The live folder's manager derives from this and sets
// itself when it wakes; a member it does not override marks the missing feature in the log.
namespace qv {
class Node;
}

class LiveFeatures {
public:
    virtual ~LiveFeatures() = default;

    // The one that is set, else the one that only logs.
    static LiveFeatures& Get();
    static void Set(LiveFeatures* live);
    // Forgets `live` if it is the one set.
    static void Clear(LiveFeatures* live);

    // DailyBonusManager.OnStart(): the first match end of a run checks the daily bonus.
    virtual void DailyBonusOnStart();
    // GiftNoel.OnGiftExplosion() on a gift box a player's arrow hit.
    virtual void OnGiftExplosion(qv::Node& gift);
    // DailyBonusManager.UpdateMissionIconOnHome(): the main panel's mission badge, on every way
    // back to the menu.
    virtual void UpdateMissionIconOnHome();
};
