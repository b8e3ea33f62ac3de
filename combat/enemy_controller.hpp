#pragma once
// The computer's fighter of the campaign: it waits a moment that shortens with the level, decides
// whether to shoot and whether the shot is meant to hit, plans the shot with the same step rule
// the arrows fly by, visibly turns its bow to the angle and draws it to the pull, and releases.
// When it dies it pays the player (coins, score, experience) and a second later brings on the
// next enemy, or the boss once the level's experience target is reached.
#include <array>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "combat/stick_man.hpp"

// One row of the enemy side: the x range a fighter stands in, at the row's height.
struct PostionEnemy {
    qv::Vec2 minXAndY;
    qv::Vec2 maxXAndY;
};

class EnemyController : public StickMan {
public:
    // ---- configured (the enemy template's data) ----
    std::array<PostionEnemy, 3> postionEnemys{};
    float accelAngle = 90.f;  // degrees per second the bow turns towards the aim
    float accelForce = 6.f;   // pull units per second once the angle is reached

    // ---- state ----
    int idPostion = 0;        // the row this enemy stands in; handed on to the next one
    float damage = 3.f;       // of its arrows
    float curTime = 0.f;
    float waitTime = 0.f;
    bool isFire = false;      // released (or just spawned): no new cycle until the next arrow
    bool isCountFire = false; // a cycle runs
    bool isFiring = false;    // the cycle's draw runs
    float rdAngleFire = 0.f, rdForceFire = 0.f;  // the shot's angle (degrees) and pull
    float angleFire = 0.f, forceFire = 0.f;      // where the draw is now

    // Called by the match manager when it places the enemy.
    virtual void OnStart(float damage, float hp);

    void Start() override;
    void Update() override;
    // One frame of the visible draw.
    void Fire();

    void GetHit(float damage, const std::string& bodyPart, qv::ParticleSystem* effectBody,
                qv::ParticleSystem* effectHead, float angle) override;
    void CaculateBonus(const std::string& bodyPart) override;
    void GetBomb(float damage) override;
    qv::Routine DestroyFighter() override;
    qv::Routine DestroyEnemy();
    qv::Routine RespawnArrow(bool isSpawnArrow, float timeRespawn);

    // Reads the authored rows and draw speeds from the template's extra data; bad or missing
    // entries keep the built-in values (logged).
    void ReadAuthored(const nlohmann::json& extra, const std::string& where);
    // The three rows of authored data ("postionEnemys"); false (logged) when missing or bad, and
    // the rows keep what they held.
    static bool ReadRows(const nlohmann::json& extra, const std::string& where, std::array<PostionEnemy, 3>& rows);
    // Registers a fighter template whose kind is this one (rows and speeds read from its data).
    static void RegisterTemplate(const std::string& name, const std::string& dataName = "");

    // ---- the level's rules (level L) ----
    static float WaitTime(int level);
    // Percent below which a random 0..99 shoots (autoExactly 1: always).
    static int ShootThreshold(int level, int autoExactly);
    // Chance that a shot is meant to hit.
    static float HitChance(int level, bool isRevive, int autoExactly);

protected:
    // Plans the shot into the bow's angleAutoFire / forceAutoFire: the exact solution onto the
    // player's torso, or a miss when isShot (wild or displaced), a mercy miss early in the
    // campaign when the player is hurt, and a random shot when there is no player.
    void CaculateAngleAndForceToTarget(bool isShot);
    // The shield drawn at the moment of a shot (levels above 30, player present and alive).
    void MaybeRaiseShield();
    // A boss made from this kind (until the boss has its own): its rewards and the level's end.
    void BossRewards(const std::string& bodyPart);
    // One removal only, however many blows land on the dead fighter.
    bool removing = false;
};
