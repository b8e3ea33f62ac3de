// The boss's call, placement and entrance: it flips in from beyond the screen edge of its side,
// dressed and armed as the black list's target of the level.
#include "combat/bow_script.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/fighter_template.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "core/game_controller.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/tween/node_tweens.hpp"
#include "match/manager.hpp"
#include "match/manager_rules.hpp"
#include "match/ui_manager.hpp"

void Manager::SpawnStickManBoss(int idPosY, qv::Vec2 prevPos, bool isMove) {
    StartCoroutine(SpawnBossRoutine(idPosY, prevPos, isMove));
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
    StickMan* boss = n ? n->GetComponent<StickMan>() : nullptr;
    if (!boss) {
        qv::Log::Error("Manager: the boss template \"" + bossTemplate.name + "\" makes no fighter");
        co_return;
    }
    // Facing the player.
    n->localScale = {control == 1 ? 1.f : -1.f, 1.f, 1.f};
    EnemyController* kind = dynamic_cast<EnemyController*>(boss);
    if (kind) {
        kind->OnStart(damageBoss, hpBoss);
    } else {
        boss->hp = boss->curHp = hpBoss;
    }
    boss->isPlayer = false;
    boss->isMove = isMove;
    // Untouchable until the entrance ends.
    boss->isJump = true;
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudio(boss->audioSource.get());

    // Dressed and armed as the black list's target of this level (no health bonus).
    const int i = gc ? UIManager::BlackListIndex(gc->level, gc->startLv, gc->endLv) : 0;
    int outfitIndex = -1, bowId = 0;
    if (ui && i >= 0 && i < static_cast<int>(ui->outfitBlackLists.size())) outfitIndex = ui->outfitBlackLists[static_cast<std::size_t>(i)];
    if (ui && i >= 0 && i < static_cast<int>(ui->bowBlackLists.size())) bowId = ui->bowBlackLists[static_cast<std::size_t>(i)];
    if (outfitIndex >= 0) Dress(*boss, outfitIndex, false);

    const EnemyLayout layout = EnemySideLayout();
    ManagerRules::EnemySide side;
    side.minX = layout.minX;
    side.maxX = layout.maxX;
    side.row2MinX = layout.rowMin[2].x;
    side.row2MaxX = layout.rowMax[2].x;
    const ManagerRules::Place p = ManagerRules::ChooseRespawnPlace(idPosY, prevPos, isMove, control, side, true);
    n->localPosition = {p.x, layout.rowMin[p.row].y, n->localPosition.z};
    if (kind) kind->idPostion = p.row;

    // The body starts 2 units beyond the screen edge of the boss's side.
    const float width = gc ? gc->width : 17.78f;
    qv::Node* body = n->GetChild(0);
    if (body) body->localPosition = {control == 1 ? -(p.x + width + 2.f) : -(width + 2.f - p.x), 0.f, body->localPosition.z};

    BowScript* bow = ArmFighter(*boss, BowOf(bowId));
    boss->dirFire = control == 1 ? DirectionFire::Right : DirectionFire::Left;
    if (body) {
        qv::DOLocalRotate(body, -360.f, 0.5f, qv::RotateMode::FastBeyond360).SetEase(qv::Ease::Linear);
        qv::DOLocalJump(body, {0.f, 0.f, body->localPosition.z}, 10.f, 1, 0.5f).SetEase(qv::Ease::Linear);
    }
    if (bow) bow->OnStart(kind ? kind->damage : damageBoss);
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
    b->SpawnHealthBar();
    if (StickManAnimation* anim = b->stickManAnimation.get()) anim->OnStart();
    b->isJump = false;
}
