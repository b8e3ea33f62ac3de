#pragma once
// The computer fighters' level rules, free of scene objects: how long an enemy or a boss waits
// between shots, how often it shoots and means to hit, when it raises a free shield or opens its
// teleport zone, and what a kill pays the player. L is the campaign level (1 and up).
namespace EnemyRules {

// Float power in double, brought back to float, so the single-precision constants give the
// same values on every machine.
float PowF(float base, float exponent);

// Seconds waited before each decision: 0.6 at level 1, shrinking to 0.2.
float WaitTime(int level);

// Percent below which a random whole number in [0, 100) shoots. autoExactly 1 is the item
// tutorial's sure shot (enemies only).
int ShootThreshold(int level, int autoExactly);
// The boss always plays by the level rules.
int BossShootThreshold(int level);

// Chance that a shot is meant to hit; halved once the player has used the revive. The item
// tutorial's sure shot always hits.
float HitChance(int level, bool isRevive, int autoExactly);

// Share of the wanted misses that are displaced aims (the rest are wild shots).
float DisplacedShare(int level);

// The value a random whole number in [0, 100) must stay below for a free shield at the moment of
// a shot (0: never). The thresholds scale with the wait, so a level's shields per second of play
// stay about the same however short its waits get.
float EnemyShieldThreshold(int level, float waitTime);
float BossShieldThreshold(int level, float waitTime);
// The same for a standing boss opening its teleport zone after a reload: never below level 31.
float TeleportThreshold(int level, float waitTime);

// A teleport always lands on another row: from row 2 to 0 or 1, from 1 to 2 or 0, from 0 to 1
// or 2; coin (0 or 1) picks which. A row outside 0 to 2 is read as row 0.
int TeleportRow(int row, int coin);

// What a kill pays the player.
struct KillReward {
    int points = 0;     // campaign score
    int coins = 0;      // flying coins, one coin each
    int exp = 0;        // experience towards the level's boss
    bool headshot = false;  // "HeadshotCount" grows by one
};
// An ordinary enemy killed by an arrow (head or body) or a bomb.
KillReward EnemyKill(int level, bool head);
KillReward EnemyBombKill(int level);
// A boss: coinDraw is the drawn 3 or 4; a head kill triples it and adds a fifth on top. A boss
// gives no experience.
KillReward BossKill(int level, bool head, int coinDraw);
KillReward BossBombKill(int level, int coinDraw);

}  // namespace EnemyRules
