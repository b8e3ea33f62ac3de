// The player's aim hint: dots along the path the arrow (or the fan of a "together" bow) would
// take if released now, from the same step rule as the flight.
#include <vector>

#include "combat/arrow.hpp"
#include "combat/bow_rules.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/stick_man.hpp"
#include "core/game_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"

namespace {
qv::Node* HintParent() {
    if (qv::Node* n = CombatHost::Get().PoolParent()) return n;
    return qv::ObjectPool::instance ? qv::ObjectPool::instance->node() : nullptr;
}
}  // namespace

qv::Vec2 BowScript::HintDot(qv::Vec2 start, float h, float v, int c, float g, float dt) const {
    const float fc = static_cast<float>(c);
    return {start.x + h * fc * dt, start.y + v * fc * dt - g * fc * (fc - 1.f) / 2.f * dt * dt};
}

void BowScript::ClearHintFire() {
    hintDots_.clear();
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

bool BowScript::CanMoveHintDots(const qv::Node* parent, size_t count) const {
    const qv::ObjectPool* pool = qv::ObjectPool::instance;
    if (!pool || count == 0 || hintDots_.size() != count) return false;
    for (const qv::Ref<qv::Node>& r : hintDots_) {
        const qv::Node* d = r.get();
        if (!d || d->parent() != parent || !d->activeSelf() || d->destroyPending() || d->tag != "HintFire" ||
            !pool->IsSpawned(d))
            return false;
    }
    // Any other dot under the parent would have been recycled by a clear: then take the long way.
    size_t shown = 0;
    for (auto& ch : parent->children())
        if (ch->tag == "HintFire" && ch->activeSelf() && !ch->destroyPending()) ++shown;
    return shown == count;
}

void BowScript::CaculateHintFire(qv::Vec3 diff, float angle) {
    const float f = BowRules::PullForce(diff, maxForce);
    qv::Node* parent = HintParent();
    const bool superHint = GameController::instance && GameController::instance->isSpawnSuperHintFire != 0;
    const int stepBy = superHint ? range : 2;
    const int bound = superHint ? 5 * range : 60;
    const bool drawn = parent && armFollow && hintFire.valid() && bound >= 2 && stepBy >= 1;
    size_t fanned = 0;
    if (isTrippleArrowTogether)
        fanned = (currentArrow1 ? 1 : 0) + (currentArrow2 ? 1 : 0);
    else if (isDoubleArrowTogether)
        fanned = currentArrow1 ? 1 : 0;
    const size_t steps = drawn ? static_cast<size_t>((bound - 1 + stepBy - 1) / stepBy) : 0;
    const bool move = drawn && CanMoveHintDots(parent, steps * (1 + fanned));
    if (!move) ClearHintFire();
    if (!drawn) return;
    const BowRules::LaunchSpeeds base = BowRules::BaseSpeeds(angle, f, ratioPerForce, facesRight());
    const ::Arrow* flight = currentArrow ? currentArrow->GetComponent<::Arrow>() : nullptr;
    const float g = flight ? flight->gravity : 1.f;
    const float dt = qv::Time::fixedDeltaTime;
    // Each path starts where its arrow leaves from: the nocked arrow, ahead of the bow arm the
    // bow points at, so the dots lie on the flight that follows the release.
    const qv::Vec2 arm = armFollow->GetPosition().xy();
    auto launchPoint = [&arm](const qv::Ref<qv::Node>& arrow) { return arrow ? arrow->GetPosition().xy() : arm; };
    const qv::Vec2 from = launchPoint(currentArrow);

    float extras[2];  // vertical speeds of the fanned arrows
    qv::Vec2 extraFrom[2];
    size_t extraCount = 0;
    auto fan = [&](const qv::Ref<qv::Node>& arrow, float vertical) {
        if (!arrow) return;
        arrow->SetActive(true);
        extraFrom[extraCount] = launchPoint(arrow);
        extras[extraCount++] = vertical;
    };
    if (isTrippleArrowTogether) {
        fan(currentArrow1, base.vertical + diffAngleToTrippleArrow);
        fan(currentArrow2, base.vertical - diffAngleToTrippleArrow);
    } else if (isDoubleArrowTogether) {
        fan(currentArrow1, base.vertical - 1.5f * diffAngleToTrippleArrow);
    }
    auto place = [](qv::Node* dot, qv::Vec2 p) {
        dot->SetPosition({p.x, p.y, 0.f});
        dot->SetRotation(0.f);
    };
    if (move) {
        // The same dots, in the same place among the parent's children as freshly spawned ones:
        // those come out of the pool's own node, so they are moved to the end of a parent of
        // their own, and stay where they are when the pool's node is the parent.
        if (parent != qv::ObjectPool::instance->node()) {
            const int first = parent->childCount() - static_cast<int>(hintDots_.size());
            for (size_t i = 0; i < hintDots_.size(); ++i)
                if (parent->GetChild(first + static_cast<int>(i)) != hintDots_[i].get()) {
                    for (const qv::Ref<qv::Node>& d : hintDots_) d->SetAsLastSibling();
                    break;
                }
        }
        size_t i = 0;
        for (int c = 1; c < bound; c += stepBy) {
            place(hintDots_[i++].get(), HintDot(from, base.horizontal, base.vertical, c, g, dt));
            for (size_t e = 0; e < extraCount; ++e)
                place(hintDots_[i++].get(), HintDot(extraFrom[e], base.horizontal, extras[e], c, g, dt));
        }
        return;
    }
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    auto spawn = [&](qv::Vec2 p) {
        qv::Node* dot = pool ? pool->Spawn(hintFire, parent) : qv::Instantiate(hintFire, parent);
        if (!dot) return false;
        dot->tag = "HintFire";
        place(dot, p);
        hintDots_.emplace_back(dot);
        return true;
    };
    for (int c = 1; c < bound; c += stepBy) {
        if (!spawn(HintDot(from, base.horizontal, base.vertical, c, g, dt))) return;
        for (size_t e = 0; e < extraCount; ++e)
            if (!spawn(HintDot(extraFrom[e], base.horizontal, extras[e], c, g, dt))) return;
    }
}
