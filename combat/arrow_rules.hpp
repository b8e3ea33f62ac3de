#pragma once
// The arrow's flight rule and whom it hurts, free of scene objects.
#include <string_view>

#include "combat/combat_types.hpp"
#include "engine/core/math.hpp"

namespace ArrowRules {

// One fixed step of flight: the position moves with the old velocity, then gravity acts. The
// computer's aim and the aim hint use the same rule, so an aimed shot lands to the step.
inline void Step(qv::Vec2& position, float horizontalSpeed, float& verticalSpeed, float gravity, float dt) {
    position.x += horizontalSpeed * dt;
    position.y += verticalSpeed * dt;
    verticalSpeed -= gravity * dt;
}

// Displacement after n steps of the rule, in closed form.
inline qv::Vec2 DisplacementAfter(int n, float horizontalSpeed, float verticalSpeed, float gravity, float dt) {
    const float fn = static_cast<float>(n);
    return {fn * horizontalSpeed * dt, verticalSpeed * fn * dt - gravity * dt * dt * fn * (fn - 1.f) / 2.f};
}

// An arrow this far from the camera is gone for good.
inline bool IsOffScreen(qv::Vec2 arrow, qv::Vec2 camera, float width, float height) {
    return std::fabs(arrow.x - camera.x) > width + 3.f || std::fabs(arrow.y - camera.y) > height * 4.f;
}

// World rotation (degrees) of a flying arrow; false when it does not move this frame.
bool FlightRotation(float horizontalSpeed, float verticalSpeed, float dt, float& degrees);

// What a collider's tag means to an arrow.
enum class Target { Enemy, Player, Helmet, Shield, Ground, Arrow, Gift, CheckTeleport, Other };
Target TargetOf(std::string_view tag);

struct BodyHit {
    bool stick = false;   // the arrow stops in the part (and pushes it)
    bool counts = false;  // the fighter takes the hit
};
// A body part tagged "Enemy" (isEnemyTag) or "Player". A jumping fighter is untouchable; an enemy's
// arrow passes through enemies; a player's arrow hurts a player only in the two-player mode.
BodyHit DecideBodyHit(bool isEnemyTag, OwnArrow own, bool isPvP, bool fighterIsJump, bool fighterIsDie);

// A helmet reacts only to arrows of the other side.
inline bool HelmetReacts(bool helmetOnHuman, OwnArrow own) {
    return (helmetOnHuman && own == OwnArrow::Enemy) || (!helmetOnHuman && own == OwnArrow::Player);
}

enum class HelmetOutcome { Absorb, KnockOff, Nothing };
// Absorbs while it has blocks left (countBlockArrow is lowered), then the next arrow knocks it off.
HelmetOutcome HelmetHit(int& countBlockArrow);

// Push factor of an end-of-frame impact by the struck body's name and tag.
float ImpactFactor(std::string_view name, std::string_view tag);

// The bomb's push grows with the distance from the blast.
inline float BombImpactScale(float distance) { return (distance + 1.f) / 5.f; }

constexpr float kBombRadius = 4.f;
constexpr float kOutfitImpactFactor = 0.75f;

}  // namespace ArrowRules
