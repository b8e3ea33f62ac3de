#pragma once
// The computer's shot. An arrow flies by one explicit rule per fixed step (position += velocity x
// step, then the vertical speed loses gravity x step), so the launch speeds that put it on a point
// after a whole number of steps have a closed form: an aimed shot lands on its point to the step.
// On top of that sit the level's misses (wild shots and displaced aims), the mercy shown to a hurt
// player in the first levels, and the random shots of a computer fighter with nobody to shoot at;
// and the computer's visible draw, which turns the bow to the planned angle and pulls it without
// a finger.
#include "engine/core/math.hpp"

class BowScript;

struct BallisticSolution {
    // Fixed steps of flight for a target `distance` units from the bow: two per whole unit. A
    // target closer than one unit gets a direct shot of one step (the formula would give none).
    static int StepsFor(float distance);

    // Launch speeds that bring an arrow from `from` to `to` in exactly `steps` fixed steps of `dt`.
    struct Speeds {
        float vx = 0.f;
        float vy = 0.f;
    };
    static Speeds Solve(qv::Vec2 from, qv::Vec2 to, int steps, float gravity, float dt);

    // The bow's planned shot: angleAutoFire (radians, the bow's convention: negative is upwards)
    // and forceAutoFire (a pull length; the draw along (1, tan angle) x pull releases |vx| /
    // ratioPerForce, which gives the arrow (vx, vy) back).
    struct AutoFire {
        float angle = 0.f;
        float force = 0.f;
    };
    // control 0 puts the computer on the right, shooting left: its angle is mirrored.
    static AutoFire FromSpeeds(Speeds s, float ratioPerForce, int control);

    // Everything a shot is planned from.
    struct ShotInput {
        bool hasPlayer = false;  // a player fighter stands on the field
        qv::Vec2 torso;          // the player's torso body
        bool playerHurt = false; // curHp < hp
        bool sureHit = false;    // the item tutorial's shot that must hit (autoExactly 1)
        qv::Vec2 from;           // where the arrow's flight is solved from
        int level = 1;
        bool tripleBow = false, doubleBow = false;  // either kind of each
        float gravity = 1.f;
        float dt = 0.02f;
        float ratioPerForce = 7.f;
        int control = 0;
    };
    enum class Kind {
        Random,     // no player: anywhere
        Exact,      // on the target point
        Mercy,      // an early level and a hurt player: far short or far over
        Displaced,  // a wanted miss aimed beside the player
        Wild,       // a wanted miss shot anywhere
    };
    struct ShotPlan {
        Kind kind = Kind::Exact;
        AutoFire fire;
        qv::Vec2 target;  // the point solved for (aimed kinds)
        int steps = 0;
        Speeds speeds;
    };
    // The whole decision; isShot asks for a miss. Draws from qv::Random in the game's order: the
    // random shot's angle, pull and sign; the mercy coin and distance; the wild-or-displaced draw,
    // then the wild shot's angle and pull or the displacement's coin and distance. The number of
    // steps comes from the distance to in.from, and the aimed kinds are solved from it.
    static ShotPlan Plan(const ShotInput& in, bool isShot);
    // Solves an aimed plan (Exact, Mercy, Displaced) again from another launch point, keeping its
    // target and steps; the other kinds are left as they are.
    static void Aim(ShotPlan& plan, qv::Vec2 from, const ShotInput& in);
    static bool IsAimed(Kind k) { return k == Kind::Exact || k == Kind::Mercy || k == Kind::Displaced; }

    // ---- on a bow ----
    // The computer's shot for this bow's fighter against the match's player: fills the bow's
    // angleAutoFire and forceAutoFire. The steps are counted from the bow arm; the flight is
    // solved from where the arrow will actually leave the string at the planned draw (about one
    // and a half units in front of the arm), so the arrow, not the shoulder, meets the target
    // point. This poses the bow at the planned angle; the draw that follows poses it every frame.
    static ShotPlan CaculateAngleAndForceToTarget(BowScript& bow, bool isShot);
    // Where the nocked arrow sits when the bow is drawn to this planned shot (the bow is posed
    // at its angle to find out).
    static qv::Vec2 LaunchPoint(BowScript& bow, AutoFire fire);
    // One frame of the computer's visible draw: diff = (1, tan angle, 0), the pull `force` (0:
    // the bow turns with the string at rest). Poses the bow, head and arms like a finger's drag.
    static void EnemyContinueBowDraw(BowScript& bow, qv::Vec3 diff, bool isAuto, float force);
};
