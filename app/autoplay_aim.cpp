#include "app/autoplay_aim.hpp"

#include <cmath>

#include "combat/arrow.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/bow_script.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"

qv::Vec3 AutoplayDragFor(const BowScript& bow, qv::Vec2 launch, qv::Vec2 aim) {
    const ::Arrow* a = bow.currentArrow ? bow.currentArrow->GetComponent<::Arrow>() : nullptr;
    const float g = a ? a->gravity : 1.f;
    const float dt = qv::Time::fixedDeltaTime;
    int steps = BallisticSolution::StepsFor(qv::Vec2::Distance(launch, aim));
    BallisticSolution::Speeds s = BallisticSolution::Solve(launch, aim, steps, g, dt);
    const float fastest = bow.maxForce * bow.ratioPerForce * 0.98f;
    if (std::fabs(s.vx) > fastest && fastest > 0.f) {
        // Too far for a flat shot: a slower, higher one.
        steps = static_cast<int>(std::ceil(std::fabs(aim.x - launch.x) / (fastest * dt)));
        s = BallisticSolution::Solve(launch, aim, steps, g, dt);
    }
    const float ratio = bow.ratioPerForce > 0.f ? bow.ratioPerForce : 1.f;
    const float pull = std::fabs(s.vx) / ratio;
    const float maxA = bow.maxAngle * qv::kDeg2Rad;
    // The release gives vertical speed ratio x pull x -tan(A).
    const float angle = qv::Mathf::Clamp(std::atan2(-s.vy, std::fabs(s.vx)), -maxA, maxA);
    // A person pulls away from the target: leftwards when facing right.
    if (bow.facesRight()) return {-pull * std::cos(angle), pull * std::sin(angle), 0.f};
    return {pull * std::cos(angle), pull * std::sin(angle), 0.f};
}
