#pragma once
// The match manager of the game scene: it places the fighters, starts a campaign level with
// values scaled by its number, and closes the level when it is won or lost. It holds the
// templates the fighters and their effects come from and the flags the fighters consult while a
// match runs (isEndGame, isRevive, isSpawnBoss, autoExactly).
#include <functional>
#include <string>
#include <vector>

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

// An outfit of the catalogue: the template whose outfit component dresses a fighter.
struct OutfitOfPlayer {
    qv::Template outfit;
};

// Operations of panels and managers the campaign flow calls that are built elsewhere; each owner
// sets its entry when it wakes and clears it when it goes. An empty entry is skipped.
struct MatchLinks {
    // DailyBonusManager.OnStart(): the first match end of a run checks the daily bonus.
    std::function<void()> dailyBonusOnStart;
    // UIManager.OnCompleteBlackListPanel(isShow): the black-list bounty's levels are all passed.
    std::function<void(bool)> onCompleteBlackListPanel;
    // UIManager.SetScoreTxtPlayer(isPlayer1): a two-player score changed.
    std::function<void(bool)> setScoreTxtPlayer;
    // Mode2PlayerController.OnStartMode2Player(): the two-player clock starts.
    std::function<void()> onStartMode2Player;
    // The outfit component of a fresh outfit copy under a fighter (stickMan already set):
    // SetOutfit(), AddHelmet() and, when addHp, AddHp(). Empty: the outfit's pieces are not
    // hung on the fighter, and the catalogue's hpAdded is added instead of AddHp().
    std::function<void(qv::Node& outfit, StickMan& fighter, bool addHp)> dressFighter;

    static void Reset();
};

class Manager : public qv::Behaviour {
public:
    static inline Manager* instance = nullptr;
    static inline MatchLinks links;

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
    // Becomes the instance and fills the combat links.
    void Awake() override;
    // Takes the links again: the parents and panels bound after it woke.
    void Start() override;
    void OnDestroy() override;
    // Fills the combat links from the fields (effects, pool parent, end-of-game flag, the item
    // tutorial's hint, the coin tick).
    void BindCombatLinks();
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
    struct EnemyLayout {
        float minX = 0.f, maxX = 0.f;
        qv::Vec2 rowMin[3], rowMax[3];
    };
    EnemyLayout EnemySideLayout() const;
    // Hides player 1's (or 2's) drag line and markers.
    static void HideDragLine(bool player1Set);
    // Puts a fighter's feet under its body, so the whole figure rides the patrol.
    static void MakeMoving(StickMan& fighter);
    // Reads startExpEnough and startHp from content/match.json (missing or bad: built-in, logged).
    void LoadAuthored();
    void LoadAuthoredFrom(const std::string& path);

private:
    // Creates a fighter of a template under characterTF with its kind.
    template <class Kind>
    Kind* CreateFighter(const qv::Template& tmpl);
    // The bow of a template under the fighter's bow holder, linked both ways.
    BowScript* ArmFighter(StickMan& fighter, const qv::Template& bowTemplate);
    EnemyController* PlaceEnemy(EnemyController& enemy, float x, float y, int row, bool isMove);
    void ClearField(bool callBowEnd);
    void Dress(StickMan& fighter, int outfitIndex, bool addHp);
    const qv::Template& BowOf(int id) const;
};

// Builds the match manager on its own node of the scene, with the arena's parents and obstacle,
// the bows and outfits of the game state's catalogue, and the fighter kinds' templates. The
// tutorial item panels and the teleport puff are bound by their owners afterwards.
Manager* BuildMatchManager(qv::Scene& scene, qv::Node* characterTF, qv::Node* poolTF, BarrierController* barrier);
