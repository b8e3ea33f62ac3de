#pragma once
// Tweens of a node's transform. Each is tied to the node: Tweens::Kill(node) / DOKill(node) stops
// them, and a destroyed node ends its tweens quietly.
#include "engine/core/math.hpp"
#include "engine/tween/tween.hpp"

namespace qv {

class Node;

enum class RotateMode {
    Fast,           // the short way round to the end angle (at most 180 degrees)
    FastBeyond360,  // from the current angle to the end value as written (-360 from 0 turns once)
};

// World position (z is kept by the 2D forms).
Tween DOMove(Node* node, Vec3 end, float duration);
Tween DOMove(Node* node, Vec2 end, float duration);
Tween DOMoveX(Node* node, float endX, float duration);
Tween DOMoveY(Node* node, float endY, float duration);
// Local position.
Tween DOLocalMove(Node* node, Vec3 end, float duration);
Tween DOLocalMove(Node* node, Vec2 end, float duration);
Tween DOLocalMoveX(Node* node, float endX, float duration);
Tween DOLocalMoveY(Node* node, float endY, float duration);
// Local scale; the float form scales x and y alike and keeps z.
Tween DOScale(Node* node, Vec3 end, float duration);
Tween DOScale(Node* node, float end, float duration);
Tween DOScaleX(Node* node, float end, float duration);
Tween DOScaleY(Node* node, float end, float duration);
// Rotation about z in degrees: world (DORotate) or local (DOLocalRotate).
Tween DORotate(Node* node, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Node* node, float endDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Moves to `end` while hopping `numJumps` times; each hop rises `jumpPower` above the straight
// path from the start to the end (z goes straight). The ease shapes the whole travel.
Tween DOJump(Node* node, Vec3 end, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Node* node, Vec3 end, float jumpPower, int numJumps, float duration);
// Springs the scale / local position out by `punch` and back, `vibrato` swings, ending where it
// started; `elasticity` (0..1) is how far the back swings go past the start.
Tween DOPunchScale(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);
Tween DOPunchPosition(Node* node, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.f);

// Kills the node's tweens (with `complete`, first jumping them to their end).
int DOKill(Node* node, bool complete = false);

}  // namespace qv
