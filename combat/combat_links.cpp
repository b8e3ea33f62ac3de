/*
 * Returns the shared links to their unset state: the callbacks become empty and the node and audio
 * references are dropped. The effect templates are instead rebuilt from their default names, so
 * after a reset each still names an effect to show.
 */
#include "combat/combat_links.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/node.hpp"

void CombatLinks::Reset() {
    isEndGame = nullptr;
    poolTF.reset();
    tutorialItem.reset();
    bgTutorialItem.reset();
    bossTeleport = nullptr;
    audioGold.reset();
    effectBloodBody = qv::Template("effectBloodBody");
    effectBloodHead = qv::Template("effectBloodHead");
    effectFireArrow = qv::Template("effectFireArrow");
    effectIceArrow = qv::Template("effectIceArrow");
    effectExplosionArrow = qv::Template("effectExplosionArrow");
    effectSmallFire = qv::Template("effectSmallFire");
    effectBigFire = qv::Template("effectBigFire");
    setHealTxtModeCampain = nullptr;
    setShieldTxtModeCampain = nullptr;
    refreshStoreUnlockButton = nullptr;
    tweenUIOnStart = nullptr;
    coinEffectOnStartInGame = nullptr;
    shakeCamera = nullptr;
    giftExplosion = nullptr;
}
