/*
 * Carries a coin from its throw to the counter. OnStartInGame resets it and starts Launch, which
 * lets physics tumble it, freezes it, then begins the shrink and sets isRun; from then on Update
 * steers it until Arrive shows the gold and recycles the node. Coins are reused, so launch and
 * arrival between them restore scale, physics and flags.
 */
#include "match/coin_effect.hpp"

#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/tween/node_tweens.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "match/ui_manager.hpp"

#include <algorithm>
#include <vector>

void CoinEffect::Awake() { rigid = node()->GetComponent<qv::Rigidbody2D>(); }

void CoinEffect::OnStartInGame(int added) {
    // Taken at the first launch only, so a later launch cannot mistake a shrunken scale for the
    // resting one.
    if (!restScaleTaken) {
        restScale = node()->localScale();
        restScaleTaken = true;
    }
    isRun = false;
    StopCoroutine(launch);
    // A reused coin comes back with physics off, as Arrive left it.
    if (qv::Rigidbody2D* rb = rigid.get()) rb->SetSimulated(true);
    coinAdded = added;
    // The coin's flight decides when the balance changes, so it is drawn from the game's generator.
    speed = qv::Random::Range(minSpeed, maxSpeed);
    if (!targetCoinIngame.get())
        if (UIManager* ui = UIManager::instance) targetCoinIngame = ui->goldMainPanel;
    launch = StartCoroutine(Launch());
}

qv::Routine CoinEffect::Launch() {
    co_await qv::WaitForSeconds(kTumbleSeconds);
    // Physics must let go before Update starts setting the position itself.
    if (qv::Rigidbody2D* rb = rigid.get()) rb->SetSimulated(false);
    co_await qv::WaitForSeconds(kRestSeconds);
    qv::DOScale(node(), qv::Vec3{0.2f, 0.2f, 1.f}, kShrinkSeconds).SetEase(qv::Ease::Linear);
    isRun = true;
}

// An interface target goes from its rect's centre to canvas, to screen, to world, so the coin can
// chase it in its own space.
bool CoinEffect::TargetWorldPoint(const qv::Node& target, qv::Vec3& out) {
    if (target.GetComponent<qv::UIRect>()) {
        // One layout pass gives both the canvas and the centre (asking the rect for each would
        // lay the chain out twice every frame of every flying coin).
        qv::UIResolved r;
        qv::ResolveUI(&target, r);
        if (!r.canvas || !qv::Camera::main) return false;
        const qv::Vec2 s = (r.canvas->CanvasToScreenMatrix() * r.toCanvas).Apply(r.rect.center());
        out = qv::Camera::main->ScreenToWorldPoint(qv::Vec3{s.x, s.y, 0.f});
        return true;
    }
    out = target.GetPosition();
    return true;
}

void CoinEffect::Update() {
    if (!isRun) return;
    qv::Vec3 goal;
    const qv::Node* target = targetCoinIngame.get();
    if (!target || !TargetWorldPoint(*target, goal)) {
        // No counter to fly to: pay where the coin is.
        goal = node()->GetPosition();
    }
    const qv::Vec3 at = node()->GetPosition();
    const qv::Vec2 d = goal.xy() - at.xy();
    const float dist = d.Length();
    if (dist < kArriveDistance) {
        Arrive();
        return;
    }
    // The share of the remaining way covered this frame: speed 20 over 0.02 s is 0.4 units, which
    // at distance 4 gives 0.1. The cap at 1 stops an overshoot, and the arrival test above rules
    // out division by zero.
    const float t = std::min(1.f, speed * qv::Time::deltaTime / dist);
    node()->SetPosition({at.x + d.x * t, at.y + d.y * t, at.z});
}

void CoinEffect::Arrive() {
    isRun = false;
    // May be called mid-tumble by ArriveAll; a Launch left waiting would set isRun on a coin
    // already recycled.
    StopCoroutine(launch);
    qv::DOKill(node());
    node()->SetLocalScale(restScale);
    if (qv::Rigidbody2D* rb = rigid.get()) rb->SetSimulated(false);
    if (UIManager* ui = UIManager::instance) {
        ui->ShowArrivedGold(coinAdded);
        ui->PlayGoldEffect();
    }
    coinAdded = 0;
    if (qv::ObjectPool* pool = qv::ObjectPool::instance)
        pool->Recycle(node());
    else if (node()->scene())
        node()->scene()->Destroy(node());
}

void CoinEffect::ArriveAll(qv::Node& root) {
    std::vector<CoinEffect*> coins;
    root.GetComponentsInChildren<CoinEffect>(coins, false);
    // Collected before the loop because Arrive recycles or destroys nodes, which could change the
    // tree during a walk over it.
    for (CoinEffect* c : coins)
        if (c->node()->activeInHierarchy() && !c->node()->destroyPending()) c->Arrive();
}
