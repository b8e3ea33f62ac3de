#pragma once
// The computer's fighter of the campaign: it waits a moment that shortens with the level, decides
// whether to shoot and whether the shot is meant to hit, plans the shot with the same step rule
// the arrows fly by, visibly turns its bow to the angle and draws it to the pull, and releases.
// When it dies it pays the player (coins, score, experience) and a second later brings on the
// next enemy, or the boss once the level's experience target is reached. The boss (BossController)
// shares the cycle with its own rules.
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
    // One frame of the visible draw; the release ends it.
    void Fire();

    void GetHit(float damage, const std::string& bodyPart, qv::ParticleSystem* effectBody,
                qv::ParticleSystem* effectHead, float angle) override;
    void CaculateBonus(const std::string& bodyPart) override;
    void GetBomb(float damage) override;
    qv::Routine DestroyFighter() override;
    qv::Routine DestroyEnemy();
    // timeRespawn seconds after a release (or the spawn) the next arrow is nocked and the next
    // cycle may begin.
    virtual qv::Routine RespawnArrow(bool isSpawnArrow, float timeRespawn);

    // Reads the authored rows and draw speeds from the template's extra data; bad or missing
    // entries keep the built-in values (logged).
    void ReadAuthored(const nlohmann::json& extra, const std::string& where);
    // The three rows of authored data ("postionEnemys"); false (logged) when missing or bad, and
    // the rows keep what they held.
    static bool ReadRows(const nlohmann::json& extra, const std::string& where, std::array<PostionEnemy, 3>& rows);
    // Registers a fighter template whose kind is this one (rows and speeds read from its data).
    static void RegisterTemplate(const std::string& name, const std::string& dataName = "");

    // ---- the level's rules (level L; EnemyRules has them all) ----
    static float WaitTime(int level);
    // Percent below which a random 0..99 shoots (autoExactly 1: always).
    static int ShootThreshold(int level, int autoExactly);
    // Chance that a shot is meant to hit.
    static float HitChance(int level, bool isRevive, int autoExactly);

protected:
    // The campaign level (at least 1).
    static int Level();
    // The cycle's first step: the match runs, the fighter is not frozen, the base update
    // (patrol) ran, and no shot is on its way (isFire), the fighter lives and holds a bow.
    bool CycleRuns();
    // A new cycle: the wait of the level, the draw starting from the bow's current angle.
    void BeginCycle();
    // The wait goes on; true once it is over.
    bool Waited();
    // The player's fighter stands on the field, alive (free shields are only raised then).
    static bool PlayerStanding();
    // The shot is planned and the draw begins: the fighter stops swaying and takes its shooting
    // stance first, so the plan is solved from the pose the arrow will leave from.
    void AimAndDraw(bool isShot);
    // Nocks the next arrow unless a too-short pull left one on the string.
    void NockNext();
    // Pays a kill's reward: coins, score, head-shot counter, experience.
    void Pay(int coins, int points, bool headshot, int exp);
    // One removal only, however many blows land on the dead fighter.
    bool removing = false;
};
