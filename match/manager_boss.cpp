// The boss's call, placement and entrance: it flips in from beyond the screen edge of its side,
// dressed and armed as the black list's target of the level; and the hook through which it
// teleports.
#include <nlohmann/json.hpp>

#include "combat/boss_controller.hpp"
#include "combat/bow_script.hpp"
#include "combat/check_teleport.hpp"
#include "combat/effect_library.hpp"
#include "combat/fighter_template.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tween/node_tweens.hpp"
#include "match/manager.hpp"
#include "match/manager_rules.hpp"
#include "match/ui_manager.hpp"

namespace {

// The puff a teleporting boss leaves, when the scene has none of its own ("effectTeleport" in
// content/effects, else this one): a violet smoke burst.
const char* const kTeleportPuff = R"({
  "duration": 0.5, "looping": false, "startLifetime": [0.3, 0.6], "startSpeed": [2, 6],
  "startSize": [0.4, 0.9], "startColor": ["#c7a6ff", "#6b3fd4"], "gravityModifier": -0.05,
  "drag": 3, "simulationSpace": "world", "shape": "circle", "shapeRadius": 0.8, "rateOverTime": 0,
  "bursts": [{"time": 0, "count": [36, 44]}],
  "colorOverLifetime": [[0, "#f4ecffee"], [0.4, "#9a6dffcc"], [1, "#3a246e00"]],
  "sizeOverLifetime": [[0, 0.5], [0.5, 1.3], [1, 1.8]],
  "particleShape": "circle", "sortingOrder": 25
})";

qv::Node* MakeTeleportPuff(qv::Scene& scene) {
    qv::Node* n = scene.CreateNode("EffectTeleport");
    auto* ps = n->AddComponent<qv::ParticleSystem>();
    ps->playOnAwake = false;
    if (!EffectLibrary::Apply("effectTeleport", *ps))
        EffectLibrary::ApplyJson(nlohmann::json::parse(kTeleportPuff), *ps, "the built-in teleport puff");
    n->SetActive(false);
    return n;
}

}  // namespace

void Manager::SpawnStickManBoss(int idPosY, qv::Vec2 prevPos, bool isMove) {
    // The boss template makes a boss (with its teleport zone) whatever was registered before.
    BossController::RegisterTemplate(bossTemplate.name);
    StartCoroutine(SpawnBossRoutine(idPosY, prevPos, isMove));
}

void Manager::BossTeleport(BossController* boss) {
    // Only a boss on the field and alive jumps (a second arrow of the same volley finds it gone).
    if (!boss || boss->isDie || !boss->node()->activeInHierarchy() || boss->node()->destroyPending()) return;
    if (!effectTeleport) effectTeleport = MakeTeleportPuff(*node()->scene());
    StartCoroutine(boss->Teleport());
}

qv::Routine Manager::SpawnBossRoutine(int idPosY, qv::Vec2 prevPos, bool isMove) {
    co_await qv::WaitForSeconds(1.f);
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    const int control = gc ? gc->control : 0;
    qv::Node* parent = characterTF.get();
    if (!parent) co_return;
    const FighterTemplateData* data = FighterTemplates::Get(bossTemplate.name);
    qv::Node* n = qv::Instantiate(bossTemplate, parent, data ? data->position : qv::Vec3{});
    BossController* boss = n ? n->GetComponent<BossController>() : nullptr;
    if (!boss) {
        qv::Log::Error("Manager: the boss template \"" + bossTemplate.name + "\" makes no boss");
        if (n) n->scene()->Destroy(n);
        co_return;
    }
    // Facing the player.
    n->SetLocalScale({control == 1 ? 1.f : -1.f, 1.f, 1.f});
    boss->OnStart(damageBoss, hpBoss);
    boss->isPlayer = false;
    boss->isMove = isMove;
    // Untouchable until the entrance ends.
    boss->isJump = true;
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudio(boss->audioSource.get());

    // Dressed and armed as the black list's target of this level (no health bonus). The run is
    // drawn at start-up and at each completion; lists that do not reach this level (a scene
    // without the menus) leave the boss bare with the first bow.
    const int i = gc ? UIManager::BlackListIndex(gc->level, gc->startLv, gc->endLv) : 0;
    int outfitIndex = -1, bowId = 0;
    if (ui && i >= 0 && i < static_cast<int>(ui->outfitBlackLists.size())) outfitIndex = ui->outfitBlackLists[static_cast<std::size_t>(i)];
    if (ui && i >= 0 && i < static_cast<int>(ui->bowBlackLists.size())) bowId = ui->bowBlackLists[static_cast<std::size_t>(i)];
    else
        qv::Log::Warning("Manager: no black-list target " + std::to_string(i) + " for the boss of this level; it comes bare with bow 0");
    if (outfitIndex >= 0) Dress(*boss, outfitIndex, false);

    const EnemyLayout layout = EnemySideLayout();
    ManagerRules::EnemySide side;
    side.minX = layout.minX;
    side.maxX = layout.maxX;
    side.row2MinX = layout.rowMin[2].x;
    side.row2MaxX = layout.rowMax[2].x;
    const ManagerRules::Place p = ManagerRules::ChooseRespawnPlace(idPosY, prevPos, isMove, control, side, true);
    n->SetLocalPosition({p.x, layout.rowMin[p.row].y, n->localPosition().z});
    boss->idPostion = p.row;

    // The body starts 2 units beyond the screen edge of the boss's side.
    const float width = gc ? gc->width : 17.78f;
    qv::Node* body = n->GetChild(0);
    // Where the body stands on its legs: the jump lands it there (the pelvis sits above the feet,
    // not on the ground between them).
    const qv::Vec3 home = body ? body->localPosition() : qv::Vec3{};
    if (body) body->SetLocalPosition({control == 1 ? -(p.x + width + 2.f) : -(width + 2.f - p.x), home.y, home.z});

    BowScript* bow = ArmFighter(*boss, BowOf(bowId));
    boss->dirFire = control == 1 ? DirectionFire::Right : DirectionFire::Left;
    if (body) {
        // A flip through the whole circle while it jumps in.
        qv::DOLocalRotate(body, -360.f, 0.5f, qv::RotateMode::FastBeyond360).SetEase(qv::Ease::Linear);
        qv::DOLocalJump(body, {0.f, home.y, home.z}, 10.f, 1, 0.5f).SetEase(qv::Ease::Linear);
    }
    if (bow) bow->OnStart(boss->damage);
    StartCoroutine(OnBossEndAppear(boss));
    // The start call cleared it.
    boss->isMove = isMove;
}

qv::Routine Manager::OnBossEndAppear(qv::Ref<StickMan> boss) {
    co_await qv::WaitForSeconds(0.5f);
    StickMan* b = boss.get();
    if (!b) co_return;
    if (b->isMove) MakeMoving(*b);
    if (UIManager* ui = UIManager::instance) ui->OnBossEndAppear();
    // The boss's health shows on the HUD's boss bar.
    if (auto* kind = dynamic_cast<BossController*>(b))
        kind->SpawnHealthBar();
    else
        b->SpawnHealthBar();
    if (StickManAnimation* anim = b->stickManAnimation.get()) anim->OnStart();
    b->isJump = false;
}
