#pragma once
// The boss that closes a campaign level: it shoots with the ordinary enemy's wait, decide, turn,
// draw and release cycle under its own rules for passing and shielding, pays more for its death
// (which wins the level), shows its health on the HUD's boss bar, and from level 31 a standing
// boss sometimes opens a teleport zone while it waits: a player's arrow entering it makes the boss
// vanish in a puff and reappear half a second later on another row.
#include <string>

#include "combat/enemy_controller.hpp"

class BossController : public EnemyController {
public:
    // The teleport zone (a CheckTeleport trigger on the template), hidden except during waits.
    qv::Ref<qv::Node> checkTeleport;

    // Called by the boss entrance: damage and health set, the boss standing still (the
    // entrance makes it a moving one again when the fight is a moving one).
    void OnStart(float damage, float hp) override;
    void Start() override;
    void Update() override;
    void CaculateBonus(const std::string& bodyPart) override;
    void GetBomb(float damage) override;
    qv::Routine DestroyFighter() override;
    qv::Routine RespawnArrow(bool isSpawnArrow, float timeRespawn) override;

    // The HUD's boss bar becomes this fighter's health bar, filled at once.
    void SpawnHealthBar();
    // The helmet falls with the arm's motion.
    void ReleaseOutfit();

    // The jump, run by the match manager (this object is switched off during it, and its own
    // routines would end): another row, a random spot of the far row's width, 0.5 s away.
    qv::Routine Teleport();
    // Where a teleport from the current row lands (draws the row's coin and the x).
    struct Landing {
        int row = 0;
        qv::Vec2 position;
    };
    Landing ChooseLanding() const;

    // Registers a fighter template of this kind, with its teleport zone.
    static void RegisterTemplate(const std::string& name, const std::string& dataName = "");

private:
    // The timed states whose timers were routines of this object end with the jump.
    void EndTimedStates();
};
