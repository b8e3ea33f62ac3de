#include "live/gift_noel.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/object_pool.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particle_system.hpp"
#include "live/noel_manager.hpp"
#include "live/noel_rules.hpp"
#include "match/coin_effect.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"

namespace {
// Units per second of launch velocity per unit of the coins' push.
constexpr float kPushToVelocity = 0.085f;
}  // namespace

void GiftNoel::Awake() {
    if (!trigger) trigger = node()->GetComponent<qv::Collider2D>();
}

void GiftNoel::OnStart(float groundY) {
    StopCoroutine(fall_);
    StopCoroutine(endRoutine_);
    burst_ = false;
    inAir_ = true;
    if (qv::Collider2D* c = trigger.get()) c->SetEnabled(true);
    fall_ = StartCoroutine(Fall(groundY));
}

qv::Routine GiftNoel::Fall(float groundY) {
    const float startY = node()->GetPosition().y;
    fallSpeed_ = (startY - groundY) / NoelRules::kFallSeconds;
    float t = 0.f;
    // Constant speed, by frame time, so the box arrives after the fall time however the frames run.
    while (t < NoelRules::kFallSeconds) {
        co_await qv::NextFrame{};
        t = std::min(NoelRules::kFallSeconds, t + qv::Time::deltaTime);
        qv::Vec3 p = node()->GetPosition();
        p.y = startY + (groundY - startY) * (t / NoelRules::kFallSeconds);
        node()->SetPosition(p);
    }
    fallSpeed_ = 0.f;
    endRoutine_ = StartCoroutine(EndGift());
}

qv::Routine GiftNoel::EndGift() {
    // A landed box pays nothing: it stops being a target as it lands.
    LeavePlay();
    co_await qv::WaitForSeconds(NoelRules::kGroundSeconds);
    Recycle();
}

void GiftNoel::LeavePlay() {
    if (qv::Collider2D* c = trigger.get()) c->SetEnabled(false);
    if (!inAir_) return;
    inAir_ = false;
    if (NoelManager* nm = NoelManager::instance) nm->OnGiftOnGround();
}

void GiftNoel::OnDisable() {
    // Recycled or switched off before it landed or burst: the event must not wait for it.
    LeavePlay();
}

void GiftNoel::OnGiftExplosion() {
    // A triple shot can reach the box with three arrows in one step: it bursts once.
    if (!isTarget()) return;
    burst_ = true;
    LeavePlay();
    StopCoroutine(fall_);
    StopCoroutine(endRoutine_);
    // The box's middle (the node stands at its foot): where the burst and the coins start.
    qv::Vec3 at = node()->GetPosition();
    if (qv::Collider2D* c = trigger.get()) at.y += c->offset().y;
    NoelManager* nm = NoelManager::instance;
    if (nm) {
        ++nm->giftsShot;
        if (qv::ParticleSystem* fx = nm->effectGift.get()) {
            // Centred on the box, with its confetti and snow.
            fx->node()->SetPosition({at.x, at.y, fx->node()->GetPosition().z});
            fx->node()->SetActive(true);
            std::vector<qv::ParticleSystem*> parts;
            fx->node()->GetComponentsInChildren<qv::ParticleSystem>(parts);
            for (qv::ParticleSystem* p : parts) p->Play();
        }
    }
    qv::Node* parent = Manager::instance ? Manager::instance->poolTF.get() : nullptr;
    qv::ObjectPool* pool = qv::ObjectPool::instance;
    const int coins = qv::Random::Range(NoelRules::kCoinsMin, NoelRules::kCoinsEnd);
    qv::Log::Info("christmas gift: burst into " + std::to_string(coins) + " coins");
    // The gift's coins are the player's as it bursts (a kill of the game while they fly keeps
    // them); the coins flying to the counter only show them arriving.
    UIManager::ApplyGoldChange(coins);
    for (int i = 0; i < coins; ++i) {
        qv::Node* coin = pool ? pool->Spawn(coinEffectTemplate, parent) : nullptr;
        if (!coin) {
            qv::Log::Warning("christmas gift: no coin could be made; the counter shows the gift's coins at once");
            if (UIManager* ui = UIManager::instance) ui->ShowStoredGold();
            break;
        }
        coin->SetPosition({at.x, at.y, coin->GetPosition().z});
        const int side = qv::Random::Range(0, 2) == 0 ? -1 : 1;
        const int fx = side * qv::Random::Range(20, 40);
        const int fy = qv::Random::Range(90, 110);
        if (auto* rb = coin->GetComponent<qv::Rigidbody2D>()) {
            rb->SetSimulated(true);
            // The push's numbers are those of a heavier coin: here they set the launch velocity,
            // so the coins pop a few units up and out of the box instead of off the screen.
            rb->SetVelocity({static_cast<float>(fx) * kPushToVelocity, static_cast<float>(fy) * kPushToVelocity});
        }
        CoinEffect* c = coin->GetComponent<CoinEffect>();
        if (!c) c = coin->AddComponent<CoinEffect>();
        c->OnStartInGame(1);
    }
    Recycle();
}

void GiftNoel::Recycle() {
    if (qv::ObjectPool* pool = qv::ObjectPool::instance)
        pool->Recycle(node());
    else if (qv::Scene* s = node()->scene())
        s->Destroy(node());
}
