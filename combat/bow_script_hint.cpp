// The player's aim hint: dots along the path the arrow (or the fan of a "together" bow) would
// take if released now, from the same step rule as the flight.
#include <vector>

#include "combat/arrow.hpp"
#include "combat/bow_rules.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_links.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace {
qv::Node* HintParent() {
    if (qv::Node* n = CombatLinks::poolTF.get()) return n;
    return qv::ObjectPool::instance ? qv::ObjectPool::instance->node() : nullptr;
}
}  // namespace

qv::Vec2 BowScript::HintDot(qv::Vec2 start, float h, float v, int c, float g, float dt) const {
    const float fc = static_cast<float>(c);
    return {start.x + h * fc * dt, start.y + v * fc * dt - g * fc * (fc - 1.f) / 2.f * dt * dt};
}

void BowScript::ClearHintFire() {
    qv::Node* parent = HintParent();
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    if (!parent) return;
    std::vector<qv::Node*> dots;
    for (auto& ch : parent->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) dots.push_back(ch.get());
    for (qv::Node* d : dots) {
        if (pool)
            pool->Recycle(d);
        else
            d->scene()->Destroy(d);
    }
}

void BowScript::CaculateHintFire(qv::Vec3 diff, float angle) {
    const float f = BowRules::PullForce(diff, maxForce);
    ClearHintFire();
    qv::Node* parent = HintParent();
    if (!parent || !armFollow || !hintFire.valid()) return;
    const BowRules::LaunchSpeeds base = BowRules::BaseSpeeds(angle, f, ratioPerForce, facesRight());
    const bool superHint = GameController::instance && GameController::instance->isSpawnSuperHintFire != 0;
    const int stepBy = superHint ? range : 2;
    const int bound = superHint ? 5 * range : 60;
    if (bound < 2 || stepBy < 1) return;
    const ::Arrow* flight = currentArrow ? currentArrow->GetComponent<::Arrow>() : nullptr;
    const float g = flight ? flight->gravity : 1.f;
    const float dt = qv::Time::fixedDeltaTime;
    const qv::Vec2 from = armFollow->GetPosition().xy();

    std::vector<float> extras;  // vertical speeds of the fanned arrows
    if (isTrippleArrowTogether) {
        if (currentArrow1) currentArrow1->SetActive(true), extras.push_back(base.vertical + diffAngleToTrippleArrow);
        if (currentArrow2) currentArrow2->SetActive(true), extras.push_back(base.vertical - diffAngleToTrippleArrow);
    } else if (isDoubleArrowTogether) {
        if (currentArrow1) currentArrow1->SetActive(true), extras.push_back(base.vertical - 1.5f * diffAngleToTrippleArrow);
    }
    std::vector<qv::Vec2> dots;
    for (int c = 1; c < bound; c += stepBy) {
        dots.push_back(HintDot(from, base.horizontal, base.vertical, c, g, dt));
        for (float v : extras) dots.push_back(HintDot(from, base.horizontal, v, c, g, dt));
    }
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    for (qv::Vec2 p : dots) {
        qv::Node* dot = pool ? pool->Spawn(hintFire, parent) : qv::Instantiate(hintFire, parent);
        if (!dot) return;
        dot->tag = "HintFire";
        dot->SetPosition({p.x, p.y, 0.f});
        dot->SetRotation(0.f);
    }
}
