#pragma once
// The bow every fighter holds: the arrows nocked on its string, the pose of the bow, the head and
// both arms while a drag goes on, the drawn string, and the launch of each arrow on release. It
// also carries the bow's catalogue values that the stores and the bow lists read.
//
// Angles here follow the bow's own convention: radians, 0 along the facing, and a negative angle
// throws the arrow upwards (the bow hangs in an upside-down frame, so its local angle 55 is the
// rest pose pointing down and forward).
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class LineRenderer;
class Node;
class Rigidbody2D;
}  // namespace qv

class StickMan;
struct BowRecord;

class BowScript : public qv::Behaviour {
public:
    // ---- catalogue values (configured on the bow template) ----
    qv::Template bowUI;   // the bow's picture in the stores
    qv::Template arrowUI; // the arrow's picture beside it
    std::string idAnim;   // the bow in the menu character's animation

    // ---- state of the draw ----
    int countKeoCung = 0;  // frames of this drag pulled past the threshold (the creak plays at 0)
    qv::Vec3 startPos;     // where the drag began (world)
    qv::Ref<qv::Rigidbody2D> rigid;  // the bow's body: off while held, falls when the fighter dies
    qv::Vec3 diffToLineBow;          // string pull from MinDrawAnchor; zero at rest
    bool isInitial = true;           // the next touch-down begins a new drag
    bool isAddItem = false;          // nocked arrows get this bow's extra arrows and effect
    qv::Ref<StickMan> stickMan;
    float damage = 3.f;
    int range = 4;                   // spacing in steps of the short aim hint's five dots
    float radiusBowRotate = 0.f;     // the shaft's distance from `centre`
    float maxAngle = 60.f;           // degrees either side of the horizontal
    qv::Ref<qv::Node> centre;
    float ratioPerForce = 7.f;       // launch speed per world unit of pull
    float maxForce = 4.6f;           // longest pull that counts
    qv::Template hintFire;           // one dot of the aim hint
    qv::Ref<qv::Node> BowShaft;
    qv::Ref<qv::Node> armFollow;
    qv::Ref<qv::Node> TopAnchor, BottomAnchor;
    qv::Ref<qv::Node> MinDrawAnchor, MaxDrawAnchor;
    qv::Template Arrow;              // the arrow spawned from the pool for every shot
    qv::Ref<qv::LineRenderer> bowStringLine;
    bool drawingBow = false;
    qv::Ref<qv::Node> currentArrow, currentArrow1, currentArrow2;
    float angleAutoFire = 0.f;       // the computer's planned shot
    float forceAutoFire = 0.f;
    float diffYToTrippleArrow = 0.f;
    float diffAngleToTrippleArrow = 0.f;
    bool isTrippleArrowTogether = false;
    bool isDoubleArrowTogether = false;
    bool isTrippleArrowDiscrete = false;
    bool isDoubleArrowDiscrete = false;
    bool isFireArrow = false;
    bool isIceArrow = false;
    bool isBombArrow = false;
    float timeFreeze = 0.f;
    qv::RoutineHandle fireArrowDicrete;

    // The catalogue values of a bow record (the bow template builder's job).
    void ApplyRecord(const BowRecord& record);

    // ---- set-up ----
    // A human fighter's bow: the player's upgrade level raises the damage.
    void OnStart();
    // A computer fighter's bow with its damage.
    void OnStart(float damage);

    // ---- drawing and firing ----
    void BeginBowDraw(bool isDrawlingBow);
    void SetBeginFire(bool isDrawlingBow, bool addItem);
    // One frame of a drag; diff = drag point - startPos (world units).
    void ContinueBowDraw(qv::Vec3 diff, bool isAuto);
    // The release.
    void FireArrow(qv::Vec3 diff, bool isAuto);
    // The idle sway's pose at `angle` (radians, not clamped).
    void OnStickManIdle(float angle);
    void CaculateArmToLineBow();
    qv::Vec3 GetArrowPositionForDraw(qv::Vec3 diff);
    void RenderBowString();
    void AddItemToArrow(bool isDrawlingBow);
    // The routine that drops the bow from a dead fighter (started by the fighter).
    qv::Routine ReleaseBow();
    // End of a campaign match: unfired arrows are removed.
    void OnEndGame();

    // ---- the player's aim hint (bow_script_hint.cpp) ----
    void CaculateHintFire(qv::Vec3 diff, float angle);
    void ClearHintFire();

    // ---- helpers ----
    bool facesRight() const;
    // Aim angle of a drag (radians, clamped to maxAngle).
    float AimAngle(qv::Vec3 diff, bool isAuto) const;
    // Arrows the player's count would add for a shot of this bow.
    int ArrowsPerShot() const;

protected:
    qv::Routine FireArrow();
    qv::Routine FireDoubleArrowDiscrete(float angle, float force);
    qv::Routine FireTrippleArrowDiscrete(float angle, float force);

private:
    void PoseAt(float angle);         // shaft, head, bow arm, string arm
    void PlaceShaft(float angle);
    void PoseBowArm();
    void Launch(qv::Node* arrow, float horizontal, float vertical);
    void LaunchAt(const qv::Ref<qv::Node>& arrow, float angle, float force, float verticalExtra);
    void CountArrows(int n);
    void EndOfShot();
    void ShowArrow(const qv::Ref<qv::Node>& arrow, bool on);
    qv::Node* SpawnArrow();
    void SetOwner(qv::Node* arrow);
    qv::Vec2 HintDot(qv::Vec2 start, float h, float v, int c, float g, float dt) const;
    bool CanMoveHintDots(const qv::Node* parent, size_t count) const;
    // The dots the last aim hint of this bow spawned, in spawn order. While they are still the
    // hint's only dots and as many are wanted, a new frame of the drag moves them instead of
    // recycling and spawning the same number again.
    std::vector<qv::Ref<qv::Node>> hintDots_;
};

// The bow picture of the stores: spawns its arrow (bound to the picture's firing animation).
class BowScriptUI : public qv::Behaviour {
public:
    qv::Template arrow;
    qv::Node* SpawnArrow(qv::Node* parent);
};
