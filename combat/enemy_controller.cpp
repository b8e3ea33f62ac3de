/*
 * Drives a computer-controlled fighter through a repeating cycle of waiting, deciding, drawing and
 * releasing, and pays out when it dies. Update steps the cycle with three flags: isCountFire marks
 * a cycle in progress, isFiring its draw, and isFire blocks new cycles from the release until
 * RespawnArrow clears all three. The odds and rewards come from EnemyRules and the shot plan from
 * BallisticSolution, while Fire moves the bow towards that plan a frame at a time. Arrow and bomb
 * deaths share the removing flag, so a fighter is paid for and taken off the field once.
 */
#include "combat/enemy_controller.hpp"
#include "core/stored_numbers.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "combat/arrow.hpp"
#include "combat/ballistic_solution.hpp"
#include "combat/bow_script.hpp"
#include "combat/combat_host.hpp"
#include "combat/enemy_rules.hpp"
#include "combat/fighter_template.hpp"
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

namespace {

// Accepts exactly two numbers and writes out only on success, so a failed read leaves the caller's
// value as it was.
bool ReadVec2(const nlohmann::json& j, const char* key, qv::Vec2& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace

// ---------------------------------------------------------------- authored data

bool EnemyController::ReadRows(const nlohmann::json& extra, const std::string& where, std::array<PostionEnemy, 3>& rows) {
    auto it = extra.find("postionEnemys");
    if (it == extra.end() || !it->is_array() || it->size() != 3) {
        qv::Log::Error(where + ": \"postionEnemys\" is not a list of three rows");
        return false;
    }
    // Rows are gathered in a local copy and handed over only when all three are good; a fault in
    // the last row therefore cannot leave the caller with a mix of new and old rows.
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
    // The result can be ignored because a failed read logs the reason and leaves postionEnemys
    // untouched.
    ReadRows(extra, where, postionEnemys);
    JsonFields f(extra, where);
    // The field's present value is passed as the fallback, so the defaults in the class
    // declaration are the only place they are set.
    accelAngle = f.Float("accelAngle", accelAngle, 1.f, 3600.f);
    accelForce = f.Float("accelForce", accelForce, 0.1f, 1000.f);
}

void EnemyController::RegisterTemplate(const std::string& name, const std::string& dataName) {
    const std::string entry = dataName.empty() ? name : dataName;
    // The lambda runs later, when the template is instantiated, so it holds entry by value; the
    // name parameters are gone by then.
    qv::Templates::Register(name, [entry](qv::Node& root) {
        const FighterTemplateData* data = FighterTemplates::Get(entry);
        auto* kind = root.AddComponent<EnemyController>();
        // Without template data the node keeps a bare EnemyController: no body is built and the
        // default speeds stay.
        if (!data) return;
        BuildFighter(root, *data, *kind);
        kind->ReadAuthored(data->extra, "fighter template " + entry);
    });
}

// ---------------------------------------------------------------- level rules

float EnemyController::WaitTime(int level) { return EnemyRules::WaitTime(level); }

int EnemyController::ShootThreshold(int level, int autoExactly) { return EnemyRules::ShootThreshold(level, autoExactly); }

float EnemyController::HitChance(int level, bool isRevive, int autoExactly) {
    return EnemyRules::HitChance(level, isRevive, autoExactly);
}

// Falls back to 1 when there is no game controller or its level is below 1, which keeps the level
// formulas inside the range they are written for.
int EnemyController::Level() {
    const int l = GameController::instance ? GameController::instance->level : 1;
    return l < 1 ? 1 : l;
}

// ---------------------------------------------------------------- lifecycle

void EnemyController::OnStart(float dmg, float health) {
    damage = dmg;
    // Replaces the hp that BuildFighter took from the template. Both fields get the same value, so
    // the fighter starts at full health.
    hp = health;
    curHp = health;
}

void EnemyController::Start() {
    StickMan::Start();
    // Blocks the cycle until the coroutine below clears it; otherwise Update could begin one on
    // the first frame.
    isFire = true;
    // Its bow already holds an arrow; the first cycle begins a second after it appears.
    StartCoroutine(RespawnArrow(false, 1.f));
}

// ---------------------------------------------------------------- the firing cycle

bool EnemyController::CycleRuns() {
    GameController* gc = GameController::instance;
    // Returning before the base update means a paused match or a freeze stops the patrol as well
    // as the wait, since curTime only advances after this check passes.
    if (!gc || gc->stateGame != StateGame::RunningGame || isFreeze) return false;
    StickMan::Update();
    return !isFire && !isDie && bow;
}

void EnemyController::BeginCycle() {
    isCountFire = true;
    isFiring = false;
    curTime = 0.f;
    waitTime = EnemyRules::WaitTime(Level());
    // The bow's angle as it stands now, read the short way round (a draw abandoned midway can
    // leave it below the horizontal: it turns back from there, not through a whole circle).
    const BowScript* b = bow.get();
    const float rot = b && b->BowShaft ? b->BowShaft->localRotation() : 0.f;
    // For example, a bow at 350 degrees gives 530, which repeats to 170 and ends as -10, so the
    // draw starts ten degrees below the horizontal.
    angleFire = qv::Mathf::Repeat(rot + 180.f, 360.f) - 180.f;
    forceFire = 0.f;
}

bool EnemyController::Waited() {
    curTime += qv::Time::deltaTime;
    return curTime >= waitTime;
}

bool EnemyController::PlayerStanding() {
    PlayerController* p = CombatHost::Get().Player1();
    return p && !p->isDie;
}

void EnemyController::AimAndDraw(bool isShot) {
    BowScript* b = bow.get();
    if (!b) return;
    if (StickManAnimation* anim = stickManAnimation.get()) {
        anim->stateStickMan = StateStickMan::Shooting;
        anim->OnShooting();
    }
    BallisticSolution::CaculateAngleAndForceToTarget(*b, isShot);
    // The plan's angle is in radians; the draw works in degrees, as accelAngle does.
    rdAngleFire = b->angleAutoFire * qv::kRad2Deg;
    rdForceFire = b->forceAutoFire;
    // The first step of the draw happens in the frame of the decision; Update continues it from
    // the next frame.
    Fire();
    isFiring = true;
}

void EnemyController::Update() {
    if (!CycleRuns()) return;
    // Starting a cycle takes a frame of its own, so the wait begins to count on the next one.
    if (!isCountFire) {
        BeginCycle();
        return;
    }
    if (isFiring) {
        Fire();
        return;
    }
    if (!Waited()) return;
    // The first, scripted match: the enemy only stands there.
    if (!GameController::TutorialDone()) {
        // Dropping the flags makes the next frame begin a fresh cycle, so the fighter keeps
        // waiting without ever reaching the shot.
        isCountFire = isFiring = false;
        return;
    }
    const int L = Level();
    CombatHost& host = CombatHost::Get();
    const int autoExactly = host.AutoExactly();
    // With a threshold of 25, draws 0 to 24 go on to shoot and 25 to 99 give up, which costs
    // another full wait. A threshold of 100 cannot fail, as the highest draw is 99.
    if (qv::Random::Range(0, 100) >= EnemyRules::ShootThreshold(L, autoExactly)) {
        isCountFire = isFiring = false;
        return;
    }
    // The threshold uses the wait of this very cycle. At level 31 that is about 0.47 s, giving 5 *
    // 0.47 = 2.35, so draws 0, 1 and 2 raise a shield.
    if (L >= 31 && PlayerStanding())
        if (static_cast<float>(qv::Random::Range(0, 100)) < EnemyRules::EnemyShieldThreshold(L, waitTime))
            GetShieldItem(1.5f, true);
    const float h = EnemyRules::HitChance(L, host.IsRevive(), autoExactly);
    const bool isShot = h <= qv::Random::Value();
    AimAndDraw(isShot);
    // The item tutorial's sure shot is taken (the plan above read it).
    if (autoExactly == 1) host.OnSureShotTaken();
}

void EnemyController::Fire() {
    BowScript* b = bow.get();
    if (!b) return;
    b->drawingBow = true;
    const float dt = qv::Time::smoothDeltaTime;
    // The sign is worked out again each frame. Once the angle is reached it is +1, the step
    // overshoots and is pulled back to the target, and that same branch lets the pull grow.
    const float sigma = rdAngleFire - angleFire >= 0.f ? 1.f : -1.f;
    angleFire += sigma * dt * accelAngle;
    if ((sigma > 0.f && angleFire > rdAngleFire) || (sigma < 0.f && angleFire < rdAngleFire)) {
        angleFire = rdAngleFire;
        // The pull only grows once the angle is reached.
        forceFire = std::min(forceFire + dt * accelForce, rdForceFire);
    }
    // The x part is 1 whatever the angle, so forceFire is the horizontal part of the shot, not its
    // length: at 45 degrees and pull 4 the arrow gets (4, 4).
    const qv::Vec3 dir{1.f, std::tan(angleFire * qv::kDeg2Rad), 0.f};
    BallisticSolution::EnemyContinueBowDraw(*b, dir, true, forceFire);
    // Exact comparison works here because both values are assigned from their targets, by the snap
    // above and by std::min, rather than approached by rounding steps.
    if (forceFire == rdForceFire && angleFire == rdAngleFire) {
        isFire = true;
        b->FireArrow(dir * forceFire, true);
        b->drawingBow = false;
        StartCoroutine(RespawnArrow(true, 1.f));
    }
}

void EnemyController::NockNext() {
    BowScript* b = bow.get();
    if (!b) return;
    // A pull too short to release leaves its arrow nocked: no second one on the string.
    ::Arrow* held = b->currentArrow ? b->currentArrow->GetComponent<::Arrow>() : nullptr;
    // Re-arms the arrow still on the string; BeginBowDraw is left for an empty one.
    if (held && held->isNocked())
        b->SetBeginFire(false, false);
    else
        b->BeginBowDraw(false);
}

qv::Routine EnemyController::RespawnArrow(bool isSpawnArrow, float timeRespawn) {
    co_await qv::WaitForSeconds(timeRespawn);
    // A fighter that died during the wait gets no arrow, and its isFire stays set, so no cycle
    // starts again.
    if (isDie) co_return;
    if (isSpawnArrow) {
        NockNext();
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
    // The blow is taken first, because CaculateBonus decides from curHp whether it was deadly.
    StickMan::GetHit(dmg, part, effectBody, effectHead, angle);
    CaculateBonus(part);
}

void EnemyController::Pay(int coins, int points, bool headshot, int exp) {
    if (GameController* gc = GameController::instance) gc->exp += exp;
    if (headshot)
        StoredNumbers::AddToCounter(GamePlayVariable::headshotCount);
    // The coins are stored now; each flying coin shows one arriving.
    SpawnCoinEffect(coins);
    CombatHost::Get().ShowScore(points);
    CombatHost::Get().RefreshItemTexts();
}

void EnemyController::CaculateBonus(const std::string& part) {
    StickMan::CaculateBonus(part);
    // Further blows on a dead fighter end here, before anything is paid. GetBomb tests the same
    // flag, so an arrow and a bomb cannot both collect the reward.
    if (curHp > 0.f || removing) return;
    removing = true;
    qv::PrefsTransaction tx;  // the kill's coins and counters are stored together
    ReturnHealthBar();
    // At level 12 a head kill pays 24 points, 2 coins and 2 experience; a hit elsewhere pays 12, 1
    // and 1.
    const EnemyRules::KillReward r = EnemyRules::EnemyKill(Level(), part == "Head");
    Pay(r.coins, r.points, r.headshot, r.exp);
    StartCoroutine(DestroyFighter());
}

void EnemyController::GetBomb(float dmg) {
    StickMan::GetBomb(dmg);
    if (curHp > 0.f || removing) return;
    removing = true;
    qv::PrefsTransaction tx;  // the kill's coins and counters are stored together
    ReturnHealthBar();
    // A blast never counts as a head shot.
    const EnemyRules::KillReward r = EnemyRules::EnemyBombKill(Level());
    Pay(r.coins, r.points, false, r.exp);
    StartCoroutine(DestroyFighter());
}

qv::Routine EnemyController::DestroyFighter() {
    qv::SetShown(effectShield, false);
    // Kills made before the tutorial is done are not added to the enemy counter.
    if (GameController::TutorialDone())
        StoredNumbers::AddToCounter(GamePlayVariable::enemyCount);
    CombatHost::Get().OnEnemyDown(*this);
    // Read before the wait, so OnEnemyGone learns whether the fighter was moving at its death, not
    // a second later.
    const bool moving = isMove;
    co_await qv::WaitForSeconds(1.f);
    CombatHost::Get().OnEnemyGone(*this, moving);
    StartCoroutine(DestroyEnemy());
}

qv::Routine EnemyController::DestroyEnemy() {
    // The ragdoll lies 2.5 s in all.
    co_await qv::WaitForSeconds(1.5f);
    node()->scene()->Destroy(node());
}
