#include "combat/enemy_controller.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "combat/arrow.hpp"
#include "combat/bow_rules.hpp"
#include "combat/bow_script.hpp"
#include "combat/fighter_template.hpp"
#include "combat/game_play_process.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/prefs/prefs.hpp"
#include "match/manager.hpp"
#include "match/manager_rules.hpp"
#include "match/ui_manager.hpp"

namespace {

int Level() {
    const int l = GameController::instance ? GameController::instance->level : 1;
    return l < 1 ? 1 : l;
}

bool TutorialDone() { return GameController::instance && GameController::instance->isPlayTutorial != 0; }

bool ReadVec2(const nlohmann::json& j, const char* key, qv::Vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

void Show(const qv::Ref<qv::Node>& n, bool on) {
    if (qv::Node* p = n.get()) p->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- authored data

bool EnemyController::ReadRows(const nlohmann::json& extra, const std::string& where, std::array<PostionEnemy, 3>& rows) {
    auto it = extra.find("postionEnemys");
    if (it == extra.end() || !it->is_array() || it->size() != 3) {
        qv::Log::Error(where + ": \"postionEnemys\" is not a list of three rows");
        return false;
    }
    std::array<PostionEnemy, 3> read{};
    for (std::size_t r = 0; r < 3; ++r) {
        const nlohmann::json& row = (*it)[r];
        if (!row.is_object() || !ReadVec2(row, "minXAndY", read[r].minXAndY) || !ReadVec2(row, "maxXAndY", read[r].maxXAndY)) {
            qv::Log::Error(where + ": row " + std::to_string(r) + " of \"postionEnemys\" needs minXAndY and maxXAndY as [x, y]");
            return false;
        }
    }
    rows = read;
    return true;
}

void EnemyController::ReadAuthored(const nlohmann::json& extra, const std::string& where) {
    ReadRows(extra, where, postionEnemys);
    JsonFields f(extra, where);
    accelAngle = f.Float("accelAngle", accelAngle, 1.f, 3600.f);
    accelForce = f.Float("accelForce", accelForce, 0.1f, 1000.f);
}

void EnemyController::RegisterTemplate(const std::string& name, const std::string& dataName) {
    const std::string entry = dataName.empty() ? name : dataName;
    qv::Templates::Register(name, [entry](qv::Node& root) {
        const FighterTemplateData* data = FighterTemplates::Get(entry);
        auto* kind = root.AddComponent<EnemyController>();
        if (!data) return;
        BuildFighter(root, *data, *kind);
        kind->ReadAuthored(data->extra, "fighter template " + entry);
    });
}

// ---------------------------------------------------------------- level rules

float EnemyController::WaitTime(int level) {
    return qv::Mathf::Clamp(0.5f * ManagerRules::PowF(0.99f, static_cast<float>(level - 1)) + 0.1f, 0.2f, 0.6f);
}

int EnemyController::ShootThreshold(int level, int autoExactly) {
    if (autoExactly == 1) return 100;
    if (level < 20) return 25;
    return std::clamp(level / 2 + 10, 10, 85);
}

float EnemyController::HitChance(int level, bool isRevive, int autoExactly) {
    if (autoExactly == 1) return 1.f;
    const float fl = static_cast<float>(level);
    float h = level < 20 ? qv::Mathf::Clamp(0.02f * ManagerRules::PowF(1.08f, fl), 0.02f, 0.3f)
                         : qv::Mathf::Clamp(0.1f * ManagerRules::PowF(1.008f, fl) + 0.02f, 0.12f, 0.3f);
    if (isRevive) h *= 0.5f;
    return h;
}

// ---------------------------------------------------------------- lifecycle

void EnemyController::OnStart(float dmg, float health) {
    damage = dmg;
    hp = health;
    curHp = health;
}

void EnemyController::Start() {
    StickMan::Start();
    isFire = true;
    // Its bow already holds an arrow; the first cycle begins a second after it appears (a
    // boss's two seconds).
    StartCoroutine(RespawnArrow(false, isBoss ? 2.f : 1.f));
}

void EnemyController::Update() {
    GameController* gc = GameController::instance;
    if (!gc || gc->stateGame != StateGame::RunningGame || isFreeze) return;
    StickMan::Update();
    BowScript* b = bow.get();
    if (isFire || isDie || !b) return;
    const int L = Level();
    if (!isCountFire) {
        isCountFire = true;
        isFiring = false;
        curTime = 0.f;
        waitTime = WaitTime(L);
        angleFire = b->BowShaft ? qv::Mathf::Repeat(b->BowShaft->localRotation, 360.f) : 0.f;
        forceFire = 0.f;
        return;
    }
    if (isFiring) {
        Fire();
        return;
    }
    curTime += qv::Time::deltaTime;
    if (curTime < waitTime) return;
    // The first, scripted match: the enemy only stands there.
    if (!TutorialDone()) {
        isCountFire = isFiring = false;
        return;
    }
    Manager* m = Manager::instance;
    const int autoExactly = m ? m->autoExactly : 0;
    if (qv::Random::Range(0, 100) >= ShootThreshold(L, autoExactly)) {
        isCountFire = isFiring = false;
        return;
    }
    MaybeRaiseShield();
    const float h = HitChance(L, m && m->isRevive, autoExactly);
    CaculateAngleAndForceToTarget(h <= qv::Random::Value());
    if (autoExactly == 1 && m) m->autoExactly = 2;
    rdAngleFire = b->angleAutoFire * qv::kRad2Deg;
    rdForceFire = b->forceAutoFire;
    if (StickManAnimation* anim = stickManAnimation.get()) {
        anim->stateStickMan = StateStickMan::Shooting;
        anim->OnShooting();
    }
    Fire();
    isFiring = true;
}

void EnemyController::MaybeRaiseShield() {
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    if (!p || p->isDie) return;
    const int L = Level();
    if (L > 50) {
        const float s = qv::Mathf::Clamp(static_cast<float>(L) * 0.01f + 5.f, 5.f, 30.f);
        if (static_cast<float>(qv::Random::Range(0, 100)) < s * waitTime) GetShieldItem(1.5f, true);
    } else if (L >= 31) {
        if (static_cast<float>(qv::Random::Range(0, 100)) < 5.f * waitTime) GetShieldItem(1.5f, true);
    }
}

// ---------------------------------------------------------------- the shot

void EnemyController::CaculateAngleAndForceToTarget(bool isShot) {
    BowScript* b = bow.get();
    if (!b) return;
    auto randomShot = [b](bool signed_) {
        const float angle = qv::Random::Range(-55.f, 30.f) * qv::kDeg2Rad;
        float pull = qv::Random::Range(2.f, 5.f);
        if (signed_) {
            if (qv::Random::Range(0, 2) == 1) pull = -pull;
            pull *= std::cos(angle);
        } else {
            pull = std::fabs(pull * std::cos(angle));
        }
        b->angleAutoFire = angle;
        b->forceAutoFire = pull;
    };
    Manager* m = Manager::instance;
    PlayerController* p = m ? m->player1.get() : nullptr;
    qv::Rigidbody2D* torso = p ? p->torsoBody() : nullptr;
    if (!p || !torso || !armToBowParent) {
        randomShot(true);
        return;
    }
    const int L = Level();
    qv::Vec2 t = torso->node()->GetPosition().xy();
    t.y -= 2.f;
    const qv::Vec2 s = armToBowParent->GetPosition().xy();
    const int steps = std::max(1, 2 * static_cast<int>(qv::Vec2::Distance(t, s)));

    const bool triple = b->isTrippleArrowTogether || b->isTrippleArrowDiscrete;
    const bool dbl = b->isDoubleArrowTogether || b->isDoubleArrowDiscrete;
    if (L <= 5 && p->curHp < p->hp) {
        // Mercy early in the campaign: a hurt player is always missed, short or long.
        if (qv::Random::Range(0, 2) == 0) {
            t.y -= triple ? qv::Random::Range(6.5f, 8.f) * 2.5f : dbl ? qv::Random::Range(6.f, 8.5f) * 2.f : qv::Random::Range(5.f, 8.5f);
        } else {
            t.y += triple ? qv::Random::Range(7.f, 8.5f) * 3.f : dbl ? qv::Random::Range(6.f, 8.5f) * 2.f : qv::Random::Range(5.f, 8.5f) * 1.5f;
        }
    } else if (isShot) {
        const float displaced = qv::Mathf::Clamp(0.09f * ManagerRules::PowF(1.08f, static_cast<float>(L)), 0.1f, 0.7f);
        if (qv::Random::Value() >= displaced) {
            randomShot(false);
            return;
        }
        if (qv::Random::Range(0, 2) == 0)
            t.y += qv::Random::Range(7.5f, 9.f);
        else
            t.x += qv::Random::Range(5.f, 7.f);
    }
    const ::Arrow* flight = b->currentArrow ? b->currentArrow->GetComponent<::Arrow>() : nullptr;
    const float g = flight ? flight->gravity : 1.f;
    const float dt = qv::Time::fixedDeltaTime;
    const float n = static_cast<float>(steps);
    const float vx = (t.x - s.x) / (n * dt);
    const float vy = (t.y - s.y + g * (n - 1.f) * n * dt * dt / 2.f) / (n * dt);
    float a = std::atan2(vy, vx);
    const float c = std::cos(a);
    const int control = GameController::instance ? GameController::instance->control : 0;
    if (control == 0) a = GamePlayProcess::CaculateAngle(a);
    b->angleAutoFire = -a;
    b->forceAutoFire = std::fabs(vx / b->ratioPerForce * c);
}

void EnemyController::Fire() {
    BowScript* b = bow.get();
    if (!b) return;
    b->drawingBow = true;
    const float dt = qv::Time::smoothDeltaTime;
    const float sigma = rdAngleFire - angleFire >= 0.f ? 1.f : -1.f;
    angleFire += sigma * dt * accelAngle;
    if ((sigma > 0.f && angleFire > rdAngleFire) || (sigma < 0.f && angleFire < rdAngleFire)) {
        angleFire = rdAngleFire;
        // The pull only grows once the angle is reached.
        forceFire = std::min(forceFire + dt * accelForce, rdForceFire);
    }
    const qv::Vec3 dir{1.f, std::tan(angleFire * qv::kDeg2Rad), 0.f};
    // The bow turns with the angle; the string follows once the pull counts.
    if (BowRules::IsPull(dir * forceFire)) {
        b->ContinueBowDraw(dir * forceFire, true);
    } else {
        b->OnStickManIdle(b->AimAngle(dir, true));
        b->RenderBowString();
    }
    if (forceFire == rdForceFire && angleFire == rdAngleFire) {
        isFire = true;
        b->FireArrow(dir * forceFire, true);
        b->drawingBow = false;
        StartCoroutine(RespawnArrow(true, 1.f));
    }
}

qv::Routine EnemyController::RespawnArrow(bool isSpawnArrow, float timeRespawn) {
    co_await qv::WaitForSeconds(timeRespawn);
    if (isDie) co_return;
    if (isSpawnArrow) {
        if (BowScript* b = bow.get()) {
            // A pull too short to release leaves its arrow nocked: no second one on the string.
            ::Arrow* held = b->currentArrow ? b->currentArrow->GetComponent<::Arrow>() : nullptr;
            if (held && held->isNocked())
                b->SetBeginFire(false, false);
            else
                b->BeginBowDraw(false);
        }
        if (StickManAnimation* anim = stickManAnimation.get()) {
            anim->stateStickMan = StateStickMan::Idle;
            anim->OnIdle();
        }
    }
    isFire = isCountFire = isFiring = false;
}

// ---------------------------------------------------------------- hits and rewards

void EnemyController::GetHit(float dmg, const std::string& part, qv::ParticleSystem* effectBody,
                             qv::ParticleSystem* effectHead, float angle) {
    StickMan::GetHit(dmg, part, effectBody, effectHead, angle);
    CaculateBonus(part);
}

void EnemyController::CaculateBonus(const std::string& part) {
    StickMan::CaculateBonus(part);
    if (curHp > 0.f || removing) return;
    removing = true;
    if (isBoss) {
        BossRewards(part);
        return;
    }
    GameController* gc = GameController::instance;
    ReturnHealthBar();
    int points = Level();
    int coins = 1;
    if (part == "Head") {
        if (gc) gc->exp += 2;
        qv::PlayerPrefs::SetInt(GamePlayVariable::headshotCount, qv::PlayerPrefs::GetInt(GamePlayVariable::headshotCount, 0) + 1);
        points *= 2;
        coins = 2;
    } else if (gc) {
        gc->exp += 1;
    }
    SpawnCoinEffect(coins);
    if (UIManager* ui = UIManager::instance) {
        ui->RunEffectScoreModeCampain(points);
        ui->SetShieldTxtModeCampain();
        ui->SetHealTxtModeCampain();
    }
    StartCoroutine(DestroyFighter());
}

void EnemyController::GetBomb(float dmg) {
    StickMan::GetBomb(dmg);
    if (curHp > 0.f || removing) return;
    removing = true;
    if (isBoss) {
        PlayerController::ReleaseHelmetOf(*this);
        qv::Random::Range(3, 5);  // the coins a boss carries; a blast scatters them unpaid
        if (UIManager* ui = UIManager::instance) {
            ui->RunEffectScoreModeCampain(5 * Level());
            ui->SetShieldTxtModeCampain();
            ui->SetHealTxtModeCampain();
        }
        StartCoroutine(DestroyFighter());
        return;
    }
    ReturnHealthBar();
    SpawnCoinEffect(1);
    if (GameController* gc = GameController::instance) gc->exp += 1;
    if (UIManager* ui = UIManager::instance) ui->RunEffectScoreModeCampain(Level());
    StartCoroutine(DestroyFighter());
}

void EnemyController::BossRewards(const std::string& part) {
    PlayerController::ReleaseHelmetOf(*this);
    int coins = qv::Random::Range(3, 5);
    int points = 5 * Level();
    if (part == "Head") {
        qv::PlayerPrefs::SetInt(GamePlayVariable::headshotCount, qv::PlayerPrefs::GetInt(GamePlayVariable::headshotCount, 0) + 1);
        coins *= 3;
        points *= 2;
    }
    coins += static_cast<int>(0.2f * static_cast<float>(coins));
    SpawnCoinEffect(coins);
    if (UIManager* ui = UIManager::instance) ui->RunEffectScoreModeCampain(points);
    StartCoroutine(DestroyFighter());
}

qv::Routine EnemyController::DestroyFighter() {
    GameController* gc = GameController::instance;
    Show(effectShield, false);
    if (isBoss) {
        // The level is decided: from now on the player cannot die.
        if (Manager* m = Manager::instance) m->isEndGame = true;
        co_await qv::WaitForSeconds(3.f);
        if (Manager* m = Manager::instance) m->OnEndWinGameCampain();
        if (!node()->destroyPending()) node()->scene()->Destroy(node());
        co_return;
    }
    if (TutorialDone()) {
        qv::PlayerPrefs::SetInt(GamePlayVariable::enemyCount, qv::PlayerPrefs::GetInt(GamePlayVariable::enemyCount, 0) + 1);
        if (UIManager* ui = UIManager::instance)
            if (Manager* m = Manager::instance) ui->SetProgressBarLevel(m->expEnough);
    }
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::enemyCount, 0) == 1 && gc && gc->heal > 0)
        if (Manager* m = Manager::instance) {
            // The item tutorial begins.
            Show(m->bgTutorialItem, true);
            Show(m->tutorialItem, true);
            Show(m->tutorialItem1, true);
        }
    // The hand that follows the demonstration goes with the first kill. A kill by the
    // demonstration shot itself leaves it running: hiding it then would stop the demonstration
    // before it stores the tutorial as done, and the player could never shoot.
    if (UIManager* ui = UIManager::instance; ui && TutorialDone())
        if (qv::Node* hand = ui->animTutorial.get(); hand && hand->activeSelf()) {
            hand->SetActive(false);
            if (gc) gc->isSpawnSuperHintFire = 1;
        }
    const bool moving = isMove;
    co_await qv::WaitForSeconds(1.f);
    Manager* m = Manager::instance;
    if (m && !m->isSpawnBoss) {
        // The place handed on: the first enemy still standing, or the last one looked at.
        qv::Vec2 prev = node()->GetPosition().xy();
        int row = idPostion;
        if (qv::Node* parent = m->characterTF.get())
            for (auto& ch : parent->children()) {
                if (ch->tag != "Enemy" || ch->destroyPending()) continue;
                StickMan* s = ch->GetComponent<StickMan>();
                if (!s) continue;
                prev = ch->GetPosition().xy();
                if (auto* e = dynamic_cast<EnemyController*>(s)) row = e->idPostion;
                if (!s->isDie) break;
            }
        if (static_cast<float>(gc ? gc->exp : 0) < m->expEnough) {
            m->RespawnStickManEnemy(row, prev, moving);
        } else {
            m->isSpawnBoss = true;
            if (UIManager* ui = UIManager::instance) ui->OnBossStartAppear();
            m->SpawnStickManBoss(row, prev, moving);
        }
    }
    StartCoroutine(DestroyEnemy());
}

qv::Routine EnemyController::DestroyEnemy() {
    // The ragdoll lies 2.5 s in all.
    co_await qv::WaitForSeconds(1.5f);
    node()->scene()->Destroy(node());
}
