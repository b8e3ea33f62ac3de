#pragma once
// The campaign's arithmetic, free of scene objects: a level's values (experience target, enemy
// and boss health, boss damage), the chances of the obstacle and of a moving fight, and where
// the next enemy (or the boss) stands after one has died.
#include "engine/core/math.hpp"

namespace ManagerRules {

// The engine's float power: the float base and exponent raised in double and brought back to
// float, so the stored single-precision constants give the same values everywhere.
float PowF(float base, float exponent);

// Experience needed before the boss comes: grows 5 % a level up to 15, then one more every ten
// levels from level 30.
float ExpEnough(int level, float startExpEnough);
// Health of the ordinary enemies.
float HpEnemy(int level);
// Health of the boss, whole, capped at 450.
float HpBoss(int level, float startHp);
// Damage of the boss's arrows.
float DamageBoss(int level);
// Percent chances drawn at the start of a level from level 2 on (0 below).
int BarrierChance(int level);
int MovingFightChance(int level);

constexpr float kExpEnoughCap = 15.f;
constexpr float kHpBossCap = 450.f;
constexpr float kMovingStep = 6.5f;

// Where the next fighter of the enemy side stands: its x and its row.
struct Place {
    float x = 0.f;
    int row = 0;
};

// The enemy side as the tables read it: the template's overall x range (before mirroring) and
// row 2's own x range (the boss's far row).
struct EnemySide {
    float minX = 0.f, maxX = 0.f;
    float row2MinX = 0.f, row2MaxX = 0.f;
};

// The next place after an enemy died at prevPos in row idPosY. Random draws, in order: the coin
// (or the row for idPosY 0), then the distance or x. The boss variant differs only for idPosY 0:
// a row-2 boss stands anywhere in row 2's own range, and a row-1 boss with control 0 may stand
// up to 10 units beyond the previous place (U(0, 10) instead of U(5, 10)). A row outside 0 to 2
// is read as row 0. A moving enemy steps 6.5 away from the middle, or 6.5 back towards it when
// that would pass the far end of the side, on either side of the field (mirrored for control 1).
Place ChooseRespawnPlace(int idPosY, qv::Vec2 prevPos, bool isMove, int control, const EnemySide& side,
                         bool forBoss = false);

}  // namespace ManagerRules
