#include "combat/boss_controller.hpp"
#include "core/stored_numbers.hpp"

#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/check_teleport.hpp"
#include "combat/enemy_rules.hpp"
#include "combat/fighter_template.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/ui/image.hpp"

void BossController::RegisterTemplate(const std::string& name, const std::string& dataName) {
    const std::string entry = dataName.empty() ? name : dataName;
    qv::Templates::Register(name, [entry](qv::Node& root) {
        const FighterTemplateData* data = FighterTemplates::Get(entry);
        auto* kind = root.AddComponent<BossController>();
        if (!data) return;
        BuildFighter(root, *data, *kind);
        kind->ReadAuthored(data->extra, "fighter template " + entry);
        kind->checkTeleport = CheckTeleport::Build(root, *kind);
    });
}

// ---------------------------------------------------------------- lifecycle

void BossController::OnStart(float dmg, float health) {
    EnemyController::OnStart(dmg, health);
    isMove = false;
}

void BossController::Start() {
    StickMan::Start();
    isFire = true;
    // The first cycle begins two seconds after the boss appears (its entrance takes 1.5 s).
    StartCoroutine(RespawnArrow(false, 2.f));
}

void BossController::SpawnHealthBar() {
    ReturnHealthBar();
    healthBar = CombatHost::Get().BossHealthBar();
    SetHealthBar(false);
}

void BossController::ReleaseOutfit() { PlayerController::ReleaseHelmetOf(*this); }

// ---------------------------------------------------------------- the firing cycle

void BossController::Update() {
    if (!CycleRuns()) return;
    BowScript* b = bow.get();
    if (!isCountFire) {
        BeginCycle();
        rdAngleFire = b->angleAutoFire * qv::kRad2Deg;
        rdForceFire = b->forceAutoFire;
        return;
    }
    if (isFiring) {
        Fire();
        return;
    }
    if (!Waited()) return;
    // A boss plays by the level rules only: no tutorial, no scripted sure hit.
    const int L = Level();
    if (qv::Random::Range(0, 100) >= EnemyRules::BossShootThreshold(L)) {
        curTime = 0.f;
        return;
    }
    qv::SetShown(checkTeleport, false);
    if (L >= 11 && PlayerStanding())
        if (static_cast<float>(qv::Random::Range(0, 100)) < EnemyRules::BossShieldThreshold(L, waitTime))
            GetShieldItem(1.5f, true);
    const float h = EnemyRules::HitChance(L, CombatHost::Get().IsRevive(), 0);
    AimAndDraw(h <= qv::Random::Value());
}

qv::Routine BossController::RespawnArrow(bool isSpawnArrow, float timeRespawn) {
    co_await qv::WaitForSeconds(timeRespawn);
    if (isDie) co_return;
    if (isSpawnArrow) {
        NockNext();
        if (StickManAnimation* anim = stickManAnimation.get()) {
            anim->stateStickMan = StateStickMan::Idle;
            anim->OnIdle();
        }
    }
    isFire = false;
    isCountFire = false;
    // A standing boss may open its teleport zone for the wait that follows.
    const int L = Level();
    if (!isMove && L >= 31)
        if (static_cast<float>(qv::Random::Range(0, 100)) < EnemyRules::TeleportThreshold(L, waitTime))
            qv::SetShown(checkTeleport, true);
}

// ---------------------------------------------------------------- teleport

BossController::Landing BossController::ChooseLanding() const {
    Landing l;
    l.row = EnemyRules::TeleportRow(idPostion, qv::Random::Range(0, 2));
    const EnemySideLayout rows = CombatHost::Get().EnemySide();
    // Anywhere across the far row's width, on the boss's own side.
    const float lo = rows.rowMin[2].x, hi = rows.rowMax[2].x;
    l.position.x = GameController::Control() == 1 ? qv::Random::Range(-lo, -hi) : qv::Random::Range(lo, hi);
    l.position.y = rows.rowMin[l.row].y;
    return l;
}

qv::Routine BossController::Teleport() {
    // Runs on the match manager: this boss may be gone when the routine resumes.
    qv::Ref<BossController> self(this);
    if (isDie || !node()->activeInHierarchy()) co_return;
    const Landing to = ChooseLanding();
    if (qv::Node* puff = CombatHost::Get().TeleportPuff()) {
        puff->SetPosition(node()->GetPosition());
        puff->SetActive(true);
        if (auto* ps = puff->GetComponent<qv::ParticleSystem>()) ps->Play();
    }
    node()->SetActive(false);
    co_await qv::WaitForSeconds(0.5f);
    BossController* b = self.get();
    if (!b || b->node()->destroyPending()) co_return;
    qv::Node* n = b->node();
    n->SetLocalPosition({to.position.x, to.position.y, n->localPosition().z});
    b->idPostion = to.row;
    qv::SetShown(b->checkTeleport, false);
    n->SetActive(true);
    b->EndTimedStates();
    // A new cycle starts; a draw that was under way is abandoned.
    b->isFire = false;
    b->isCountFire = false;
}

void BossController::EndTimedStates() {
    // Switching the object off ended the shield's, the frost's and the flame's timers, which
    // would have left them on for good: they end here instead.
    if (isShield) {
        isShield = false;
        qv::SetShown(effectShield, false);
    }
    if (isFreeze) {
        isFreeze = false;
        qv::SetShown(effectFreeze, false);
    }
    if (qv::ParticleSystem* fire = effectSmallFire.get()) fire->Stop();
    // The bar's count-down may have been cut short.
    SetHealthBar(false);
}

// ---------------------------------------------------------------- rewards and the end

void BossController::CaculateBonus(const std::string& part) {
    StickMan::CaculateBonus(part);
    if (curHp > 0.f || removing) return;
    removing = true;
    qv::PrefsTransaction tx;  // the kill's coins and counters are stored together
    ReleaseOutfit();
    const EnemyRules::KillReward r = EnemyRules::BossKill(Level(), part == "Head", qv::Random::Range(3, 5));
    if (r.headshot)
        StoredNumbers::AddToCounter(GamePlayVariable::headshotCount);
    SpawnCoinEffect(r.coins);
    CombatHost::Get().ShowScore(r.points);
    StartCoroutine(DestroyFighter());
}

void BossController::GetBomb(float dmg) {
    StickMan::GetBomb(dmg);
    if (curHp > 0.f || removing) return;
    removing = true;
    qv::PrefsTransaction tx;  // the kill's coins and counters are stored together
    ReleaseOutfit();
    const EnemyRules::KillReward r = EnemyRules::BossBombKill(Level(), qv::Random::Range(3, 5));
    // The coins the boss carries are paid as for any other kill.
    SpawnCoinEffect(r.coins);
    CombatHost::Get().ShowScore(r.points);
    CombatHost::Get().RefreshItemTexts();
    StartCoroutine(DestroyFighter());
}

qv::Routine BossController::DestroyFighter() {
    qv::SetShown(checkTeleport, false);
    qv::SetShown(effectShield, false);
    // The level is decided: from now on the player cannot die.
    CombatHost::Get().EndGame();
    co_await qv::WaitForSeconds(3.f);
    CombatHost::Get().OnBossGone();
    if (!node()->destroyPending()) node()->scene()->Destroy(node());
}
