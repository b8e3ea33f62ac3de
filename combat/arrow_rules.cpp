/*
 * Decides from its arguments alone how a flying arrow is turned, how a body or helmet takes it and
 * how hard it pushes; the helmet's block count, held by the caller, is the only state carried
 * between calls.
 */
#include "combat/arrow_rules.hpp"

#include <cmath>

namespace ArrowRules {

bool FlightRotation(float horizontalSpeed, float verticalSpeed, float dt, float& degrees) {
    const float dx = horizontalSpeed * dt;
    const float dy = verticalSpeed * dt;
    if (dx == 0.f && dy == 0.f) return false;
    degrees = std::atan2(dy, dx) * qv::kRad2Deg;
    // Leftward flight is turned half round: speeds (-3, 3) give 135 + 180 = 315 degrees, the same
    // as -45.
    if (horizontalSpeed < 0.f) degrees += 180.f;
    return true;
}

Target TargetOf(std::string_view tag) {
    if (tag == "Enemy") return Target::Enemy;
    if (tag == "Player") return Target::Player;
    if (tag == "Helmet") return Target::Helmet;
    if (tag == "Shield") return Target::Shield;
    if (tag == "Ground") return Target::Ground;
    if (tag == "Arrow") return Target::Arrow;
    if (tag == "Gift") return Target::Gift;
    if (tag == "CheckTeleport") return Target::CheckTeleport;
    return Target::Other;
}

BodyHit DecideBodyHit(bool isEnemyTag, OwnArrow own, bool isPvP, bool fighterIsJump, bool fighterIsDie) {
    BodyHit r;
    if (fighterIsJump) return r;
    if (isEnemyTag && own != OwnArrow::Player) return r;
    r.stick = true;
    // stick is already true here, so a dead fighter stops the arrow without taking the hit.
    if (fighterIsDie) return r;
    if (isEnemyTag)
        r.counts = true;
    else
        r.counts = own == OwnArrow::Enemy || isPvP;
    return r;
}

HelmetOutcome HelmetHit(int& countBlockArrow) {
    if (countBlockArrow >= 1) {
        --countBlockArrow;
        return HelmetOutcome::Absorb;
    }
    // The count stays at 0, so a count of 2 gives Absorb, Absorb, then KnockOff on every later
    // call; a negative count gives Nothing.
    if (countBlockArrow == 0) return HelmetOutcome::KnockOff;
    return HelmetOutcome::Nothing;
}

float ImpactFactor(std::string_view name, std::string_view tag) {
    if (name == "Torso") return 2.5f;
    if (tag == "Helmet") return 0.25f;
    if (tag == "Arrow") return 0.25f;
    return 3.f;
}

}  // namespace ArrowRules
