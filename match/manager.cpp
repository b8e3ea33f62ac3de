/*
 * Runs a campaign level from start to close. The level number sets the enemy and boss values
 * first, because PlaceEnemy() reads hpEnemy; fighters are then created under characterTF, placed,
 * armed and given a health bar. GameController::Control() decides which side each fighter stands
 * on and which way it shoots. Both endings update the counters, stop the coroutines and then empty
 * characterTF, so whatever they need from a fighter has to be read before that.
 */
#include "match/manager.hpp"
#include "match/two_player_sides.hpp"
#include "engine/render/renderable.hpp"
#include "core/stored_numbers.hpp"
#include "core/prices.hpp"

#include "match/fighter_stand.hpp"

#include "combat/barrier_controller.hpp"
#include "combat/bow_script.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/fighter_template.hpp"
#include "combat/oufit_controller.hpp"
#include "combat/player_controller.hpp"
#include "combat/stick_man.hpp"
#include "combat/stick_man_animation.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/content_files.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/sound_and_audio_manager.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/line_renderer.hpp"
#include "match/live_features.hpp"
#include "match/manager_rules.hpp"
#include "match/ui_manager.hpp"

// ---------------------------------------------------------------- lifecycle

void Manager::Awake() {
    // A second Manager leaves the first one in charge and does not become the fighters' host;
    // OnDestroy() makes the matching test, so its removal changes nothing.
    if (instance) return;
    instance = this;
    CombatHost::Set(this);
}

void Manager::SetTutorialItem(qv::Node* bg, qv::Node* item, qv::Node* item1, qv::Node* item2) {
    bgTutorialItem = bg;
    tutorialItem = item;
    tutorialItem1 = item1;
    tutorialItem2 = item2;
}

void Manager::OnDestroy() {
    if (instance != this) return;
    instance = nullptr;
    CombatHost::Clear(this);
}

void Manager::LoadAuthored() { LoadAuthoredFrom(ContentFiles::Path("match.json")); }

void Manager::LoadAuthoredFrom(const std::string& path) {
    auto doc = ContentFiles::ReadJson(path);
    // On either failure startExpEnough and startHp keep the values they already have. A null
    // document returns without a message from here.
    if (!doc || !doc->is_object()) {
        if (doc) qv::Log::Error(path + ": not a JSON object; the built-in level values are used");
        return;
    }
    JsonFields f(*doc, path);
    // The clamps of the level formulas assume a start below their caps.
    startExpEnough = f.Float("startExpEnough", startExpEnough, 1.f, ManagerRules::kExpEnoughCap);
    startHp = f.Float("startHp", startHp, 1.f, ManagerRules::kHpBossCap);
}

// ---------------------------------------------------------------- campaign start

void Manager::OnStartGameModeCampain() {
    GameController* gc = GameController::instance;
    if (!gc) {
        qv::Log::Error("Manager: no game state; the campaign level cannot start");
        return;
    }
    qv::Log::Info("Level :" + std::to_string(gc->level));
    isEndGame = false;
    isRevive = false;
    isSpawnBoss = false;
    gc->modePlay = Mode::Endless;
    gc->exp = 0;

    // Just the local copy is corrected. With a stored level of 0 the values are those of level 1,
    // while gc->level stays 0 until a win raises it.
    int L = gc->level;
    if (L < 1) {
        qv::Log::Warning("Manager: stored level " + std::to_string(L) + " is not a level; level 1's values are used");
        L = 1;
    }
    expEnough = ManagerRules::ExpEnough(L, startExpEnough);
    hpEnemy = ManagerRules::HpEnemy(L);
    hpBoss = ManagerRules::HpBoss(L, startHp);
    damageBoss = ManagerRules::DamageBoss(L);
    if (UIManager* ui = UIManager::instance) ui->SetProgressBarLevel(expEnough);

    // Hidden first, so a barrier shown in an earlier level does not carry over when this level's
    // roll fails.
    BarrierController* bar = barrier.get();
    if (bar) qv::SetShown(bar->node(), false);
    if (L >= 2) {
        // A chance of 30 passes for rolls 0 to 29. The roll comes before the test of bar, so a
        // random number is drawn even when there is no barrier.
        if (qv::Random::Range(0, 100) < ManagerRules::BarrierChance(L) && bar) {
            bar->OnStart();
            qv::SetShown(bar->node(), true);
        }
        // A moving fight ends the set-up here, so it starts with a single enemy even from level 31
        // on.
        if (qv::Random::Range(0, 100) < ManagerRules::MovingFightChance(L)) {
            SpawnStickManPlayer(true, true, false);
            SpawnStickManEnemy(true);
            return;
        }
    }
    SpawnStickManPlayer(true, false, false);
    const qv::Vec3 p = SpawnStickManEnemy(false);
    // The first enemy's place seeds the second one: z carries the row index, not a depth, so (5,
    // -1, 2) means row 2 at x 5, y -1.
    if (L >= 31) RespawnStickManEnemy(static_cast<int>(p.z), {p.x, p.y}, false);
}

// ---------------------------------------------------------------- placing fighters

template <class Kind>
Kind* Manager::CreateFighter(const qv::Template& tmpl) {
    qv::Node* parent = characterTF.get();
    if (!parent) {
        qv::Log::Error("Manager: no characterTF to place \"" + tmpl.name + "\" under");
        return nullptr;
    }
    // The template's own position is its default spawn point.
    const FighterTemplateData* data = FighterTemplates::Get(tmpl.name);
    qv::Node* n = qv::Instantiate(tmpl, parent, data ? data->position : qv::Vec3{});
    if (!n) return nullptr;
    Kind* kind = n->GetComponent<Kind>();
    if (!kind) {
        qv::Log::Error("Manager: template \"" + tmpl.name + "\" does not make the expected fighter kind");
        // A node without the expected component is removed again, or it would stay under
        // characterTF as a figure nobody controls.
        node()->scene()->Destroy(n);
        return nullptr;
    }
    n->AddComponent<FighterStand>();
    return kind;
}

// Falls back instead of failing: an id outside the list gives bows[0], and an empty list gives a
// static blank template. The result is a reference, so the blank one has to outlive the call;
// ArmFighter() tests valid() before using it.
const qv::Template& Manager::BowOf(int id) const {
    static const qv::Template none;
    if (bows.empty()) {
        qv::Log::Error("Manager: no bows authored");
        return none;
    }
    if (id < 0 || id >= static_cast<int>(bows.size())) {
        qv::Log::Warning("Manager: no bow " + std::to_string(id) + "; the first bow is used");
        return bows[0];
    }
    return bows[static_cast<std::size_t>(id)];
}

// Sets the link in both directions but does not start the bow. Callers call OnStart() themselves,
// with or without a damage value, and skip it on null, which leaves the fighter on the field
// unarmed.
BowScript* Manager::ArmFighter(StickMan& fighter, const qv::Template& bowTemplate) {
    qv::Node* holder = fighter.bowParent.get();
    if (!holder || !bowTemplate.valid()) {
        qv::Log::Error("Manager: cannot arm " + fighter.node()->name + " with \"" + bowTemplate.name + "\"");
        return nullptr;
    }
    qv::Node* n = qv::Instantiate(bowTemplate, holder);
    BowScript* bow = n ? n->GetComponent<BowScript>() : nullptr;
    if (!bow) return nullptr;
    bow->stickMan = &fighter;
    fighter.bow = bow;
    return bow;
}

// Finds the parts by child index, 0 for the body and 1 for the feet, so the order in the template
// matters. Call it once per fighter: after the feet have moved under the body, index 1 of the root
// no longer means the feet.
void Manager::MakeMoving(StickMan& fighter) {
    qv::Node* root = fighter.node();
    qv::Node* body = root->GetChild(0);
    qv::Node* feet = root->GetChild(1);
    if (body && feet) feet->SetParent(body, true);
    fighter.isMove = true;
}

// The index counts from 0 while outfit ids count from 1, so index 0 is logged as outfit 1. On null
// the fighter remains usable, just undressed.
OufitController* Manager::Dress(StickMan& fighter, int index, bool addHp) {
    if (index < 0 || index >= static_cast<int>(outfitOfPlayers.size())) {
        qv::Log::Warning("Manager: no outfit " + std::to_string(index + 1) + " to dress " + fighter.node()->name);
        return nullptr;
    }
    const qv::Template& tmpl = outfitOfPlayers[static_cast<std::size_t>(index)].outfit;
    qv::Node* outfit = qv::Templates::Has(tmpl.name) ? qv::Instantiate(tmpl, fighter.node()) : nullptr;
    OufitController* dresser = outfit ? outfit->GetComponent<OufitController>() : nullptr;
    if (!dresser) {
        qv::Log::Error("Manager: outfit template \"" + tmpl.name + "\" has no outfit component; " + fighter.node()->name +
                       " fights undressed");
        if (outfit) outfit->scene()->Destroy(outfit);
        return nullptr;
    }
    dresser->stickMan = &fighter;
    dresser->SetOutfit();
    dresser->AddHelmet();
    if (addHp) dresser->AddHp();
    return dresser;
}

// Works out a position for the unmirrored side first, then negates x and flips the scale if the
// fighter belongs on the other one. With a drawn x of -6 and control other than 1, player 1 stands
// at -6 facing right, and player 2 at 6 facing left; control 1 swaps the two.
PlayerController* Manager::SpawnStickManPlayer(bool isPlayer1, bool isMove, bool isSpawnShield) {
    GameController* gc = GameController::instance;
    const int control = GameController::Control();
    const bool pvp = gc && gc->modePlay == Mode::PvP;
    PlayerController* pc = CreateFighter<PlayerController>(playerTemplate);
    if (!pc) return nullptr;
    qv::Node* n = pc->node();
    pc->isPlayer = true;
    qv::Vec3 pos = n->localPosition();
    const qv::Template* bowTemplate = nullptr;
    if (isPlayer1) {
        pc->ID = 1;
        if (isSpawnShield) pc->GetShieldItem(5.f, true);
        // Until the tutorial is done player 1 keeps the template's own position. Afterwards the
        // height is drawn up to -2, not up to maxXAndMaxY.y as for player 2.
        if (GameController::TutorialDone()) {
            pos.x = qv::Random::Range(pc->minXAndMinY.x, pc->maxXAndMaxY.x);
            pos.y = qv::Random::Range(pc->minXAndMinY.y, -2.f);
        }
        if (!pvp && gc && gc->currentOutfit >= 0) {
            const int index = gc->currentOutfit;
            if (OufitController* dresser = Dress(*pc, index, true)) {
                const int level = UpgradeManager::instance ? UpgradeManager::instance->OutfitLevelOf(index) : 0;
                // Comes on top of the bonus from AddHp(). With hpUpgraded 5 and outfit level 3 it
                // adds 15; without an UpgradeManager the level counts as 0 and nothing is added.
                pc->hp += dresser->hpUpgraded * static_cast<float>(level);
            }
        }
        if (control == 1) {
            pc->dirFire = DirectionFire::Left;
            pos.x = -pos.x;
            n->SetLocalScale({-1.f, 1.f, 1.f});
        } else {
            pc->dirFire = DirectionFire::Right;
        }
        // In the two-player mode both sides get bow 0, and isMove has no effect because
        // MakeMoving() is called just in the other branch.
        if (pvp) {
            bowTemplate = &BowOf(0);
        } else {
            bowTemplate = &BowOf(gc ? gc->currentBow : 0);
            if (isMove) MakeMoving(*pc);
        }
        player1 = pc;
    } else {
        pos.x = qv::Random::Range(pc->minXAndMinY.x, pc->maxXAndMaxY.x);
        pos.y = qv::Random::Range(pc->minXAndMinY.y, pc->maxXAndMaxY.y);
        pc->ID = 2;
        if (isSpawnShield) pc->GetShieldItem(2.f, true);
        if (control == 1) {
            pc->dirFire = DirectionFire::Right;
        } else {
            pc->dirFire = DirectionFire::Left;
            pos.x = -pos.x;
            n->SetLocalScale({-1.f, 1.f, 1.f});
        }
        bowTemplate = &BowOf(0);
        player2 = pc;
    }
    // Applied once here, after the random draw and the mirroring, because both work on the local
    // copy.
    n->SetLocalPosition(pos);
    if (BowScript* bow = ArmFighter(*pc, *bowTemplate)) bow->OnStart();
    if (pvp) {
        // Each side in its own colour, its health bar too.
        pc->healthBarColour = pc->healthBarGradient = TwoPlayerSides::Mark(isPlayer1);
        // Collected after dressing and arming, so drawn parts added under the fighter by then are
        // tinted too. The health bar is spawned later, when its colours are already set.
        std::vector<qv::Renderable*> drawn;
        n->GetComponentsInChildren<qv::Renderable>(drawn, true);
        for (qv::Renderable* r : drawn) r->tint = TwoPlayerSides::Tint(isPlayer1);
    }
    pc->SpawnHealthBar();
    if (StickManAnimation* anim = pc->stickManAnimation.get()) anim->OnStart();
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudio(pc->audioSource.get());
    return pc;
}

// Reads the rows from the template's data, so no enemy has to exist; the boss entrance uses it to
// choose its place. Without template data the default layout is returned.
Manager::EnemyLayout Manager::EnemySideLayout() const {
    EnemyLayout l;
    const FighterTemplateData* data = FighterTemplates::Get(enemyTemplate.name);
    if (!data) return l;
    l.minX = data->minXAndMinY.x;
    l.maxX = data->maxXAndMaxY.x;
    std::array<PostionEnemy, 3> rows{};
    EnemyController::ReadRows(data->extra, "fighter template " + enemyTemplate.name, rows);
    for (int r = 0; r < 3; ++r) {
        l.rowMin[r] = rows[static_cast<std::size_t>(r)].minXAndY;
        l.rowMax[r] = rows[static_cast<std::size_t>(r)].maxXAndY;
    }
    return l;
}

// Shared last step for first and later enemies. x must already be on the side where the enemy
// stands, as nothing is mirrored here. enemy.OnStart() runs before the bow is armed, since the bow
// is started with enemy.damage.
EnemyController* Manager::PlaceEnemy(EnemyController& enemy, float x, float y, int row, bool isMove) {
    qv::Node* n = enemy.node();
    enemy.isPlayer = false;
    enemy.idPostion = row;
    // Enemy arrows do 3 damage at every level.
    enemy.OnStart(3.f, hpEnemy);
    // The template's own scale is kept for the left-facing case; only control 1 sets it, to face
    // right.
    if (GameController::Control() == 1) {
        n->SetLocalScale({1.f, 1.f, 1.f});
        enemy.dirFire = DirectionFire::Right;
    } else {
        enemy.dirFire = DirectionFire::Left;
    }
    n->SetLocalPosition({x, y, n->localPosition().z});
    if (BowScript* bow = ArmFighter(enemy, BowOf(0))) bow->OnStart(enemy.damage);
    enemy.SpawnHealthBar();
    if (SoundAndAudioManager* sm = SoundAndAudioManager::instance) sm->SetAudio(enemy.audioSource.get());
    if (isMove) MakeMoving(enemy);
    if (StickManAnimation* anim = enemy.stickManAnimation.get()) anim->OnStart();
    return &enemy;
}

qv::Vec3 Manager::SpawnStickManEnemy(bool isMove) {
    EnemyController* e = CreateFighter<EnemyController>(enemyTemplate);
    if (!e) return {};
    int r = 0;
    float x = e->node()->localPosition().x;
    float y = e->node()->localPosition().y;
    // Before the tutorial is done the enemy stands at the template's position and counts as row 0.
    // Afterwards a row from 0 to 2 is drawn; x varies within it, but the height is fixed at the
    // row's lower bound.
    if (GameController::TutorialDone()) {
        r = qv::Random::Range(0, 3);
        const PostionEnemy& row = e->postionEnemys[static_cast<std::size_t>(r)];
        x = qv::Random::Range(row.minXAndY.x, row.maxXAndY.x);
        y = row.minXAndY.y;
    }
    // Mirrored before placing, so the returned x is the real one. An x of 6 in row 1 with control
    // 1 comes back as (-6, y, 1).
    if (GameController::Control() == 1) x = -x;
    PlaceEnemy(*e, x, y, r, isMove);
    return {x, y, static_cast<float>(r)};
}

EnemyController* Manager::RespawnStickManEnemy(int idPosY, qv::Vec2 prevPos, bool isMove) {
    EnemyController* e = CreateFighter<EnemyController>(enemyTemplate);
    if (!e) return nullptr;
    ManagerRules::EnemySide side;
    side.minX = e->minXAndMinY.x;
    side.maxX = e->maxXAndMaxY.x;
    side.row2MinX = e->postionEnemys[2].minXAndY.x;
    side.row2MaxX = e->postionEnemys[2].maxXAndY.x;
    // Control goes into the rule, so p.x is used as it comes, without the sign change
    // SpawnStickManEnemy() makes. Row 2 hands in its own x range besides the general one.
    const ManagerRules::Place p = ManagerRules::ChooseRespawnPlace(idPosY, prevPos, isMove, GameController::Control(), side);
    return PlaceEnemy(*e, p.x, e->postionEnemys[static_cast<std::size_t>(p.row)].minXAndY.y, p.row, isMove);
}

// ---------------------------------------------------------------- end of a level

void Manager::HideDragLine(bool player1Set) {
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    if (player1Set) {
        // The line is a component, so it needs a null test before its node can be asked for.
        if (qv::LineRenderer* l = ui->lineHintFire1.get()) qv::SetShown(l->node(), false);
        qv::SetShown(ui->endHintFire1.get(), false);
        qv::SetShown(ui->startHintFire1.get(), false);
    } else {
        if (qv::LineRenderer* l = ui->lineHintFire2.get()) qv::SetShown(l->node(), false);
        qv::SetShown(ui->endHintFire2.get(), false);
        qv::SetShown(ui->startHintFire2.get(), false);
    }
}

void Manager::ClearField(bool callBowEnd) {
    qv::Node* parent = characterTF.get();
    if (!parent) return;
    // The nodes are gathered first, so the child list is not being walked while they are
    // destroyed. Those already waiting for destruction are left out, which keeps a fighter from
    // being ended twice.
    std::vector<qv::Node*> fighters;
    for (auto& ch : parent->children())
        if (!ch->destroyPending()) fighters.push_back(ch.get());
    for (qv::Node* n : fighters) {
        if (StickMan* s = n->GetComponent<StickMan>()) {
            if (callBowEnd)
                if (BowScript* b = s->bow.get()) b->OnEndGame();
            // The boss's bar is the HUD's and stays.
            if (!s->isBoss) s->ReturnHealthBar();
        }
        // Outside the StickMan test, so everything gathered goes, fighter or not. The bow's end
        // call and the return of the health bar come earlier because they need the fighter still
        // there.
        n->scene()->Destroy(n);
    }
}

void Manager::OnEndWinGameCampain() {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    StoredNumbers::AddToCounter(GamePlayVariable::countPlayModeCampain);
    StoredNumbers::AddToCounter(GamePlayVariable::countPassLevel);

    if (BarrierController* b = barrier.get()) qv::SetShown(b->node(), false);
    if (PlayerController* p = player1.get())
        if (BowScript* bow = p->bow.get()) bow->ClearHintFire();
    HideDragLine(true);
    if (ui) qv::SetShown(ui->animBoss.get(), false);

    if (gc) ++gc->countPlay;
    // The boss entrance runs as a coroutine of this object and waits before it creates the boss;
    // stopping it keeps a late boss from appearing on the emptied field.
    StopAllCoroutines();

    PlayerController* p = player1.get();
    // Has to be read before ClearField() destroys the player. It compares the final values, so a
    // player healed back to exactly full health also counts as unhurt.
    const bool unhurt = p && p->curHp == p->hp;
    if (unhurt) StoredNumbers::AddToCounter(GamePlayVariable::countWinAbsolute);
    if (ui) qv::SetShown(ui->fxWin.get(), unhurt);

    ClearField(true);

    // Without a game state the field is still cleared, but no level is gained and no win panel
    // opens.
    if (!gc) return;
    ++gc->level;
    bool isCheckMission = true;
    // countPlay was raised above and losses raise it too, so 1 means the first finished match, won
    // or lost.
    if (gc->countPlay == 1) {
        LiveFeatures::Get().DailyBonusOnStart();
        isCheckMission = false;
    } else if (gc->endLv < gc->level) {
        // The black-list bounty's levels are all passed.
        if (ui) ui->OnCompleteBlackListPanel(true);
        isCheckMission = false;
    }
    qv::PlayerPrefs::SetInt(GamePlayVariable::level, gc->level);
    if (ui) {
        ui->SetLevelTxtMainPanel();
        ui->OnWinGameModeCampain(isCheckMission);
    }
}

void Manager::OnEndLoseGameCampain() {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    StoredNumbers::AddToCounter(GamePlayVariable::countPlayModeCampain);
    if (BarrierController* b = barrier.get()) qv::SetShown(b->node(), false);
    if (gc) ++gc->countPlay;
    HideDragLine(true);

    // The rating prompt needs the count to match exactly: with ratePromptMatch 3, the third
    // finished match has to be this loss. isShowRatePanel then keeps it from opening again.
    if (gc && gc->countPlay == 1) {
        LiveFeatures::Get().DailyBonusOnStart();
    } else if (gc && gc->countPlay == Prices::Get().ratePromptMatch && qv::PlayerPrefs::GetInt(GamePlayVariable::isRate, 0) == 0 &&
               !gc->isShowRatePanel) {
        if (ui) ui->OpenRatePanel();
        gc->isShowRatePanel = true;
    }

    StopAllCoroutines();
    if (ui) qv::SetShown(ui->animBoss.get(), false);

    ClearField(true);

    // A loss keeps the level and starts the score again.
    if (gc) gc->score = 0;
    // The stored score is reset together with the one in memory, so the two agree after a loss.
    qv::PlayerPrefs::SetInt(GamePlayVariable::curScore, 0);
}
