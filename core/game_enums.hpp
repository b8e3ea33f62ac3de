#pragma once
// Enumerations shared across the game's subsystems. The numbers are stored in the profile or
// used as indexes, so they never change.

enum class StateGame : int { StartGame = 0, RunningGame = 1, EndGame = 2 };

// Endless is the campaign.
enum class Mode : int { Endless = 0, PvP = 1 };

enum class DirectionFire : int { Left = 0, Right = 1 };

enum class OwnArrow : int { Player = 0, Enemy = 1 };

// Indexes of a fighter's ragdoll bodies; each body-part collider is named after its member.
enum class BodyPart_StickMan : int {
    Head = 0,
    Torso = 1,
    R_ArmLower = 2,
    R_ArmUpper = 3,
    L_ArmLower = 4,
    L_ArmUpper = 5,
    R_LegUpper = 6,
    R_LegLower = 7,
    R_Foot = 8,
    L_LegUpper = 9,
    L_LegLower = 10,
    L_Foot = 11,
};
inline constexpr int kBodyPartCount = 12;

// Stored under "Language".
enum class TypeLanguage : int { English = 0, Russian = 1, German = 2 };

// How an ordinary outfit is earned on a mission page of the outfit store.
enum class MissionToAchiveOutFit : int {
    PlayGameNDays = 0,
    ShootNArrow = 1,
    HeadshotNTime = 2,
    KillNEnemy = 3,
    KillNBoss = 4,
    EarnGold = 5,
    None = 6,
};

// A menu gift box: waiting for its timer, or ready to open.
enum class StateGift : int { Idle = 0, Open = 1 };
