#pragma once
// The match manager of the game scene: it places the fighters, starts a campaign level with
// values scaled by its number, and closes the level when it is won or lost. It holds the
// templates the fighters and their effects come from and the flags the fighters consult while a
// match runs (isEndGame, isRevive, isSpawnBoss, autoExactly). It is the fighters' host: what
// combat asks of the match and its interface comes here.
#include <string>
#include <vector>

#include "combat/combat_host.hpp"
#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class AudioSource;
class Node;
class Scene;
}  // namespace qv

class BarrierController;
class BossController;
class BowScript;
class EnemyController;
class PlayerController;
class StickMan;
class OufitController;

// An outfit of the catalogue: the template whose outfit component dresses a fighter.
struct OutfitOfPlayer {
    qv::Template outfit;
};

class Manager : public qv::Behaviour, public CombatHost {
public:
    static inline Manager* instance = nullptr;

    bool isEndGame = false;
    bool isRevive = false;
    float startExpEnough = 5.f;  // authored (content/match.json)
    float startHp = 20.f;        // authored
    qv::Ref<qv::Node> poolTF;
    qv::Ref<qv::Node> characterTF;
    std::vector<qv::Template> bows;                // by bow id
    std::vector<OutfitOfPlayer> outfitOfPlayers;   // by outfit id - 1
    qv::Template enemyTemplate{"enemyTemplate"}, bossTemplate{"bossTemplate"}, playerTemplate{"playerTemplate"};
    qv::Template effectBloodBody{"effectBloodBody"}, effectBloodHead{"effectBloodHead"},
        effectFireArrow{"effectFireArrow"}, effectIceArrow{"effectIceArrow"},
        effectExplosionArrow{"effectExplosionArrow"}, effectSmallFire{"effectSmallFire"},
        effectBigFire{"effectBigFire"};
    qv::Ref<qv::Node> effectTeleport;  // the boss's teleport puff (a scene object)
    float expEnough = 0.f;
    float hpBoss = 0.f;
    float hpEnemy = 6.f;
    float damageBoss = 3.f;
    qv::Ref<PlayerController> player1, player2;
    bool isSpawnBoss = false;
    qv::Ref<BarrierController> barrier;
    qv::Ref<qv::AudioSource> audioGold;
    int autoExactly = 0;
    qv::Ref<qv::Node> bgTutorialItem, tutorialItem, tutorialItem1, tutorialItem2;

    int ExecutionOrder() const override { return ExecutionOrder::Manager; }
    // Becomes the instance and the fighters' host.
    void Awake() override;
    void OnDestroy() override;
    // The item tutorial's backdrop and hint panels, given by the interface once both exist.
    void SetTutorialItem(qv::Node* bg, qv::Node* item, qv::Node* item1, qv::Node* item2);

    // ---- campaign ----
    void OnStartGameModeCampain();
    // A human fighter: player 1 (campaign, or the two-player mode's first) or player 2.
    PlayerController* SpawnStickManPlayer(bool isPlayer1, bool isMove, bool isSpawnShield);
    // The first enemy of a level; returns (x, y, row) of its place (x on the side it stands).
    qv::Vec3 SpawnStickManEnemy(bool isMove);
    // The next enemy, near the one that died at prevPos in row idPosY.
    EnemyController* RespawnStickManEnemy(int idPosY, qv::Vec2 prevPos, bool isMove);
    void OnEndWinGameCampain();
    void OnEndLoseGameCampain();

    // ---- boss (the boss entrance) ----
    void SpawnStickManBoss(int idPosY, qv::Vec2 prevPos, bool isMove);
    qv::Routine SpawnBossRoutine(int idPosY, qv::Vec2 prevPos, bool isMove);
    qv::Routine OnBossEndAppear(qv::Ref<StickMan> boss);
    // A player's arrow entered the boss's open teleport zone: the boss's jump runs here, since
    // the boss's own object is switched off during it.
    void BossTeleport(BossController* boss);

    // ---- two-player mode ----
    void OnStartGameMode2Player();
    void OnEndGamePvP();

    // ---- helpers for the fighters and the interface ----
    // The enemy template's rows and x range (read from its authored data).
    using EnemyLayout = ::EnemySideLayout;
    EnemyLayout EnemySideLayout() const;
    // Puts a fighter's feet under its body, so the whole figure rides the patrol.
    static void MakeMoving(StickMan& fighter);
    // Reads startExpEnough and startHp from content/match.json (missing or bad: built-in, logged).
    void LoadAuthored();
    void LoadAuthoredFrom(const std::string& path);

    // ---- the fighters' host (match/manager_host.cpp) ----
    bool IsEndGame() const override { return isEndGame; }
    void EndGame() override { isEndGame = true; }
    bool IsRevive() const override { return isRevive; }
    int AutoExactly() const override { return autoExactly; }
    void OnSureShotTaken() override { autoExactly = 2; }
    PlayerController* Player1() const override;
    qv::Node* PoolParent() const override { return poolTF.get(); }
    const qv::Template& EffectTemplate(CombatEffect which) const override;
    ::EnemySideLayout EnemySide() const override { return EnemySideLayout(); }
    qv::Node* TeleportPuff() override { return effectTeleport.get(); }
    // The zone names its boss (Manager.BossTeleport(boss)).
    void BossTeleport(qv::Node& checkTeleportZone) override;
    bool IsItemTutorialShown() const override;
    void OnPlayerHealed() override;
    void OnPlayerHit() override;
    void OnEnemyDown(EnemyController& enemy) override;
    void OnEnemyGone(EnemyController& enemy, bool wasMoving) override;
    void OnBossGone() override { OnEndWinGameCampain(); }
    void OnPlayerGone(PlayerController& player, bool twoPlayer, bool wasPlayer1) override;
    qv::Node* InterfaceRoot() const override;
    qv::Image* BossHealthBar() const override;
    qv::Node* TutorialMarker(int which) const override;
    DragLineParts DragLine1() const override;
    // Hides player 1's (or 2's) drag line and markers.
    void HideDragLine(bool player1Set) override;
    void ShowScore(int points) override;
    void RefreshItemTexts() override;
    void SetScoreTxtPlayer(bool isPlayer1) override;
    void ChangeGold(int coinAdd) override;
    void AnimateFloatingText(qv::Node& text, float timeWait) override;
    void FlyCoin(qv::Node& coin, int coinAdded) override;
    void ShowStoredGold() override;
    void OnGiftExplosion(qv::Node& gift) override;

private:
    // Creates a fighter of a template under characterTF with its kind.
    template <class Kind>
    Kind* CreateFighter(const qv::Template& tmpl);
    // The bow of a template under the fighter's bow holder, linked both ways.
    BowScript* ArmFighter(StickMan& fighter, const qv::Template& bowTemplate);
    EnemyController* PlaceEnemy(EnemyController& enemy, float x, float y, int row, bool isMove);
    void ClearField(bool callBowEnd);
    // A fresh copy of outfit `outfitIndex` under the fighter: its pieces on the body parts, the
    // tint, the helmet and, with addHp, its health bonus. Null (logged) when it cannot dress.
    OufitController* Dress(StickMan& fighter, int outfitIndex, bool addHp);
    const qv::Template& BowOf(int id) const;
};

// Builds the match manager on its own node of the scene, with the arena's parents and obstacle,
// the bows and outfits of the game state's catalogue, and the fighter kinds' templates. The
// tutorial item panels and the teleport puff are bound by their owners afterwards.
Manager* BuildMatchManager(qv::Scene& scene, qv::Node* characterTF, qv::Node* poolTF, BarrierController* barrier);
