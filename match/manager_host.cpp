// The match manager as the fighters' host: what the bows, arrows and fighters ask of the match,
// its interface and the live features.
#include "combat/check_teleport.hpp"
#include "combat/enemy_controller.hpp"
#include "combat/player_controller.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/ui/image.hpp"
#include "match/coin_effect.hpp"
#include "match/live_features.hpp"
#include "match/manager.hpp"
#include "match/revive_controller.hpp"
#include "match/tween_ui.hpp"
#include "match/ui_manager.hpp"

PlayerController* Manager::Player1() const { return player1.get(); }

// Gives back a reference to one of the manager's own fields, so it must not outlive the manager.
// The switch has no default: the return after it catches a value that matches no case and answers
// with the body's blood.
const qv::Template& Manager::EffectTemplate(CombatEffect which) const {
    switch (which) {
        case CombatEffect::BloodBody: return effectBloodBody;
        case CombatEffect::BloodHead: return effectBloodHead;
        case CombatEffect::FireArrow: return effectFireArrow;
        case CombatEffect::IceArrow: return effectIceArrow;
        case CombatEffect::ExplosionArrow: return effectExplosionArrow;
        case CombatEffect::SmallFire: return effectSmallFire;
        case CombatEffect::BigFire: return effectBigFire;
    }
    return effectBloodBody;
}

// The zone is only a carrier: its CheckTeleport names the boss, and the overload taking a boss
// does the work. A zone without that component does nothing, and the reference is handed on even
// when it holds null.
void Manager::BossTeleport(qv::Node& zone) {
    if (CheckTeleport* record = zone.GetComponent<CheckTeleport>()) BossTeleport(record->boss.get());
}

// ---------------------------------------------------------------- the item tutorial

bool Manager::IsItemTutorialShown() const { return tutorialItem && tutorialItem->activeInHierarchy(); }

// Does nothing unless the hint is switched on, so ordinary heals pass through. It asks for the
// hint's own switch, not for visibility in the hierarchy as IsItemTutorialShown does, so a hint
// under a hidden parent is put away too.
void Manager::OnPlayerHealed() {
    if (qv::Node* hint = tutorialItem.get(); hint && hint->activeSelf()) {
        hint->SetActive(false);
        qv::SetShown(bgTutorialItem.get(), false);
    }
}

void Manager::OnPlayerHit() {
    if (autoExactly != 2) return;
    // The item tutorial's sure hit has landed: now the hint to heal.
    qv::SetShown(tutorialItem1.get(), false);
    qv::SetShown(tutorialItem2.get(), true);
}

// ---------------------------------------------------------------- fighters leaving

void Manager::OnEnemyDown(EnemyController&) {
    GameController* gc = GameController::instance;
    UIManager* ui = UIManager::instance;
    // The bar is given the whole target, not the current experience, and only once the shooting
    // tutorial is stored as done.
    if (GameController::TutorialDone() && ui) ui->SetProgressBarLevel(expEnough);
    // The stored count must be exactly 1 (a missing entry reads as 0), and a heal must be in
    // stock, since the tutorial goes on to ask the player to use one.
    if (qv::PlayerPrefs::GetInt(GamePlayVariable::enemyCount, 0) == 1 && gc && gc->heal > 0) {
        // The item tutorial begins.
        qv::SetShown(bgTutorialItem.get(), true);
        qv::SetShown(tutorialItem.get(), true);
        qv::SetShown(tutorialItem1.get(), true);
    }
    // The hand that follows the demonstration goes with the first kill. A kill by the
    // demonstration shot itself leaves it running: hiding it then would stop the demonstration
    // before it stores the tutorial as done, and the player could never shoot.
    if (ui && GameController::TutorialDone())
        if (qv::Node* hand = ui->animTutorial.get(); hand && hand->activeSelf()) {
            hand->SetActive(false);
            // Set only by the kill that actually hid the hand; later kills find it inactive and
            // skip this.
            if (gc) gc->isSpawnSuperHintFire = 1;
        }
}

// Replaces a fallen enemy with the next one, or with the boss once the experience target is met.
// The row and position start as the dead enemy's own, so they still hold a valid place when the
// loop finds nobody.
void Manager::OnEnemyGone(EnemyController& enemy, bool wasMoving) {
    if (isSpawnBoss) return;
    GameController* gc = GameController::instance;
    // The place handed on: the first enemy still standing, or the last one looked at.
    qv::Vec2 prev = enemy.node()->GetPosition().xy();
    int row = enemy.idPostion;
    if (qv::Node* parent = characterTF.get())
        for (auto& ch : parent->children()) {
            // A node marked for destruction can still be among the children, so it is passed over
            // and cannot hand on its place.
            if (ch->tag != "Enemy" || ch->destroyPending()) continue;
            StickMan* s = ch->GetComponent<StickMan>();
            if (!s) continue;
            prev = ch->GetPosition().xy();
            // Only an EnemyController has a row to give; another StickMan under this tag changes
            // the position and leaves the row as it was.
            if (auto* e = dynamic_cast<EnemyController*>(s)) row = e->idPostion;
            // Dead fighters met on the way overwrite the place, and the first living one ends the
            // search: with a dead one at x 8, then living ones at 12 and 15, the result is 12.
            if (!s->isDie) break;
        }
    // With a target of 10, experience 9 brings another enemy and 10 brings the boss. No game state
    // counts as experience 0.
    if (static_cast<float>(gc ? gc->exp : 0) < expEnough) {
        RespawnStickManEnemy(row, prev, wasMoving);
    } else {
        // Raised before the calls below, so a death reported while they run stops at the first
        // line and cannot bring a second boss.
        isSpawnBoss = true;
        if (UIManager* ui = UIManager::instance) ui->OnBossStartAppear();
        SpawnStickManBoss(row, prev, wasMoving);
    }
}

// Two-player fighters come straight back, standing still. In the campaign the first death opens
// the revive offer and a later one loses the level; after the end of the game a death changes
// nothing.
void Manager::OnPlayerGone(PlayerController& player, bool twoPlayer, bool wasPlayer1) {
    if (twoPlayer) {
        SpawnStickManPlayer(wasPlayer1, false, true);
        return;
    }
    if (isEndGame) return;
    UIManager* ui = UIManager::instance;
    // The flag means that the offer has been made, whether or not it was taken, so there is one
    // offer until the flag is cleared.
    if (isRevive) {
        if (ui) ui->OnLoseGameModeCampain();
        OnEndLoseGameCampain();
        return;
    }
    if (ui) qv::SetShown(ui->revivePanel.get(), true);
    if (ReviveController* revive = ReviveController::instance) {
        // Set before OnStart, which replaces it with player 1's value if the manager still has
        // that fighter.
        revive->isMove = player.isMove;
        revive->OnStart();
        revive->PlayOpenSound();
    }
    isRevive = true;
}

// ---------------------------------------------------------------- the interface

qv::Node* Manager::InterfaceRoot() const {
    if (UIManager* ui = UIManager::instance)
        if (qv::Node* n = ui->canvasInGame.get()) return n;
    return poolTF.get();  // null: the scene root
}

// Null without an interface or without the bar, so callers must check.
qv::Image* Manager::BossHealthBar() const {
    UIManager* ui = UIManager::instance;
    return ui ? ui->healthBarModeCampainPanel.get() : nullptr;
}

qv::Node* Manager::TutorialMarker(int which) const {
    UIManager* ui = UIManager::instance;
    if (!ui) return nullptr;
    // Any value other than 0 means the second marker.
    return which == 0 ? ui->tay0.get() : ui->tay1.get();
}

DragLineParts Manager::DragLine1() const {
    UIManager* ui = UIManager::instance;
    if (!ui) return {};
    // Filled by position, with the end hint before the start hint; without an interface the parts
    // are left at their defaults.
    return {ui->lineHintFire1.get(), ui->endHintFire1.get(), ui->startHintFire1.get()};
}

void Manager::ShowScore(int points) {
    if (UIManager* ui = UIManager::instance) ui->RunEffectScoreModeCampain(points);
}

void Manager::RefreshItemTexts() {
    if (UIManager* ui = UIManager::instance) {
        ui->SetHealTxtModeCampain();
        ui->SetShieldTxtModeCampain();
    }
}

void Manager::SetScoreTxtPlayer(bool isPlayer1) {
    if (UIManager* ui = UIManager::instance) ui->SetScoreTxtPlayer(isPlayer1);
}

void Manager::ChangeGold(int coinAdd) { UIManager::ChangeGold(coinAdd); }

void Manager::AnimateFloatingText(qv::Node& text, float timeWait) {
    // Without an interface the plain combat host animates the text, so fights also run in a scene
    // that has no UIManager.
    if (!UIManager::instance) {
        CombatHost::Bare().AnimateFloatingText(text, timeWait);
        return;
    }
    TweenUI* t = text.GetComponent<TweenUI>();
    if (!t) {
        // The fighters' floating texts grow in and rise; they come from combat's templates.
        t = text.AddComponent<TweenUI>();
        t->isScale = true;
    }
    // Runs on each call, while a text shown again keeps the TweenUI from its first use and its
    // settings.
    t->OnStart(timeWait);
}

void Manager::FlyCoin(qv::Node& coin, int coinAdded) {
    if (!UIManager::instance) {
        CombatHost::Bare().FlyCoin(coin, coinAdded);
        return;
    }
    CoinEffect* c = coin.GetComponent<CoinEffect>();
    // A coin used again keeps its CoinEffect, so components do not pile up on it.
    if (!c) c = coin.AddComponent<CoinEffect>();
    c->OnStartInGame(coinAdded);
}

void Manager::ShowStoredGold() {
    if (UIManager* ui = UIManager::instance) ui->ShowStoredGold();
}

void Manager::OnGiftExplosion(qv::Node& gift) { LiveFeatures::Get().OnGiftExplosion(gift); }
