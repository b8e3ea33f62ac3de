#pragma once
// What the bow, the arrows and the fighters need from the match manager, the HUD, the arena and
// the live features, which are built on top of combat. Each owner fills its links when it wakes
// (and clears them when it goes); a link left empty is skipped, with the fallback named beside it,
// so fighters also work in a bare scene (tests, benchmarks, the tutorial's first frames).
#include <functional>

#include "engine/core/object.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class AudioSource;
class Collider2D;
class Node;
}  // namespace qv

struct CombatLinks {
    // ---- match manager (Manager) ----
    // Manager.isEndGame: the level is decided, a human fighter can no longer die. Empty: false.
    static inline std::function<bool()> isEndGame;
    // Manager.poolTF: parent of pooled scene objects (coins, hint dots, effects). Empty: the
    // object pool's own node.
    static inline qv::Ref<qv::Node> poolTF;
    // Manager.tutorialItem / bgTutorialItem: the item tutorial's hint; a full heal hides it.
    static inline qv::Ref<qv::Node> tutorialItem;
    static inline qv::Ref<qv::Node> bgTutorialItem;
    // Manager.BossTeleport(zone's boss), called with the teleport zone a player's arrow entered.
    static inline std::function<void(qv::Node& checkTeleportZone)> bossTeleport;
    // Manager.audioGold: the coin count-up's tick. Empty: the interface's source.
    static inline qv::Ref<qv::AudioSource> audioGold;

    // Manager's effect templates. The names are the templates content/effects registers, so a
    // scene without a manager still shows them.
    static inline qv::Template effectBloodBody{"effectBloodBody"};
    static inline qv::Template effectBloodHead{"effectBloodHead"};
    static inline qv::Template effectFireArrow{"effectFireArrow"};
    static inline qv::Template effectIceArrow{"effectIceArrow"};
    static inline qv::Template effectExplosionArrow{"effectExplosionArrow"};
    static inline qv::Template effectSmallFire{"effectSmallFire"};
    static inline qv::Template effectBigFire{"effectBigFire"};

    // ---- campaign HUD (UIManager) ----
    static inline std::function<void()> setHealTxtModeCampain;
    static inline std::function<void()> setShieldTxtModeCampain;
    // The bow store or the outfit store is open: SuperScrollUI.SetUnlockBtn() of that store.
    static inline std::function<void()> refreshStoreUnlockButton;

    // ---- effect components of the HUD ----
    // TweenUI.OnStart(timeWait) on a floating text. Empty: the text grows in, rises 0.5 and
    // goes back to the pool after timeWait (FloatingText).
    static inline std::function<void(qv::Node& text, float timeWait)> tweenUIOnStart;
    // CoinEffect.OnStartInGame(coinAdded) on a flying coin. Empty: the coin flies up, falls and
    // pays its coins when it lands back in the pool (FlyingCoin).
    static inline std::function<void(qv::Node& coin, int coinAdded)> coinEffectOnStartInGame;

    // ---- arena ----
    // ShakeCamera.Shake(shakePwr, shakeDur, angle).
    static inline std::function<void(float shakePwr, float shakeDur, float angle)> shakeCamera;

    // ---- live features and analytics ----
    // GiftNoel.OnGiftExplosion() on a gift box a player's arrow hit.
    static inline std::function<void(qv::Node& gift)> giftExplosion;

    // Forgets every link (a scene being torn down, tests).
    static void Reset();
};
