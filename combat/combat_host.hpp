#pragma once
// What the bows, arrows and fighters ask of the match, its interface and the live features, which
// are all built on top of combat. The match manager implements it and sets itself as the host when
// it wakes; a scene of fighters alone (combat tests, benchmarks) gets the bare host, whose answers
// are those of a scene with no match in it. This is combat's only way up: combat includes nothing
// from the folders above it.
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/templates.hpp"

namespace qv {
class Image;
class LineRenderer;
class Node;
}  // namespace qv

class EnemyController;
class PlayerController;

// The effect templates the match manager holds for the fighters and arrows.
enum class CombatEffect { BloodBody, BloodHead, FireArrow, IceArrow, ExplosionArrow, SmallFire, BigFire };

// The enemy side's place: the x range of the enemy template and its three rows.
struct EnemySideLayout {
    float minX = 0.f, maxX = 0.f;
    qv::Vec2 rowMin[3], rowMax[3];
};

// Player 1's aim drag as the interface draws it (world space): the line and its two markers.
struct DragLineParts {
    qv::LineRenderer* line = nullptr;
    qv::Node* endMarker = nullptr;
    qv::Node* startMarker = nullptr;
};

class CombatHost {
public:
    virtual ~CombatHost() = default;

    // The host that is set, else the bare one.
    static CombatHost& Get();
    // A scene with no match: the answers of an empty field.
    static CombatHost& Bare();
    static void Set(CombatHost* host);
    // Forgets `host` if it is the one set (a manager going away leaves another's in place).
    static void Clear(CombatHost* host);

    // ---- the match ----
    // The level is decided: a human fighter can no longer die.
    virtual bool IsEndGame() const = 0;
    // The boss is down: the level is decided.
    virtual void EndGame() = 0;
    virtual bool IsRevive() const = 0;
    // The item tutorial's scripted sure hit: 0 none, 1 the enemy's next shot is sure, 2 taken.
    virtual int AutoExactly() const = 0;
    virtual void OnSureShotTaken() = 0;
    // The campaign's human fighter (the computer's target), or null.
    virtual PlayerController* Player1() const = 0;
    // Parent of pooled scene objects (coins, hint dots, effects); null: the object pool's own node.
    virtual qv::Node* PoolParent() const = 0;
    virtual const qv::Template& EffectTemplate(CombatEffect which) const = 0;
    virtual EnemySideLayout EnemySide() const = 0;
    // The boss's teleport puff, made the first time it is needed; null without a match.
    virtual qv::Node* TeleportPuff() = 0;
    // A player's arrow entered a boss's open teleport zone.
    virtual void BossTeleport(qv::Node& checkTeleportZone) = 0;

    // ---- the item tutorial ----
    // Its hint is up: the player's fighter waits.
    virtual bool IsItemTutorialShown() const = 0;
    // The player healed: the hint to heal goes.
    virtual void OnPlayerHealed() = 0;
    // The player's fighter was hit (after the sure hit, the hint to heal comes).
    virtual void OnPlayerHit() = 0;

    // ---- fighters leaving the field ----
    // An enemy died (before its ragdoll lies): counters, the experience bar, the tutorials.
    virtual void OnEnemyDown(EnemyController& enemy) = 0;
    // A second after an enemy's death: the next enemy near it, or the boss.
    virtual void OnEnemyGone(EnemyController& enemy, bool wasMoving) = 0;
    // Three seconds after the boss's death: the level is won.
    virtual void OnBossGone() = 0;
    // Three seconds after a human fighter's death: a new fighter (two players), the revive
    // offer or the lose panel. The mode and side are those the fighter died in.
    virtual void OnPlayerGone(PlayerController& player, bool twoPlayer, bool wasPlayer1) = 0;

    // ---- the interface ----
    // Parent of the fighters' floating texts and health bars; null: the scene root.
    virtual qv::Node* InterfaceRoot() const = 0;
    virtual qv::Image* BossHealthBar() const = 0;
    // The tutorial hand's markers: tay1 shown means the finger is down there, tay0 lifted.
    virtual qv::Node* TutorialMarker(int which) const = 0;
    virtual DragLineParts DragLine1() const = 0;
    // Hides player 1's (or player 2's) drag line and markers.
    virtual void HideDragLine(bool player1) = 0;
    virtual void ShowScore(int points) = 0;
    // The heal and shield counts or prices on the item bar.
    virtual void RefreshItemTexts() = 0;
    // A two-player score changed.
    virtual void SetScoreTxtPlayer(bool isPlayer1) = 0;
    // A coin change of a fighter's that the counter counts at once (items bought).
    virtual void ChangeGold(int coinAdd) = 0;
    // A damage number or head-shot banner was spawned: it grows in and goes after timeWait.
    virtual void AnimateFloatingText(qv::Node& text, float timeWait) = 0;
    // A coin was thrown out of a killed fighter, its coins already stored: it flies to the coin
    // counter, which counts them up when it arrives.
    virtual void FlyCoin(qv::Node& coin, int coinAdded) = 0;
    // Stored coins that will not fly: the counter counts up to the stored balance.
    virtual void ShowStoredGold() = 0;

    // ---- live features ----
    // A player's arrow hit a Christmas gift box.
    virtual void OnGiftExplosion(qv::Node& gift) = 0;
};

// The host of a scene with no match. Tests derive from it to watch what combat asks.
class BareCombatHost : public CombatHost {
public:
    // A scene of fighters may still keep its pooled objects under one node.
    qv::Ref<qv::Node> poolParent;

    bool IsEndGame() const override { return false; }
    void EndGame() override {}
    bool IsRevive() const override { return false; }
    int AutoExactly() const override { return 0; }
    void OnSureShotTaken() override {}
    PlayerController* Player1() const override { return nullptr; }
    qv::Node* PoolParent() const override { return poolParent.get(); }
    // The templates content/effects registers under these names.
    const qv::Template& EffectTemplate(CombatEffect which) const override;
    EnemySideLayout EnemySide() const override { return {}; }
    qv::Node* TeleportPuff() override { return nullptr; }
    void BossTeleport(qv::Node& checkTeleportZone) override;
    bool IsItemTutorialShown() const override { return false; }
    void OnPlayerHealed() override {}
    void OnPlayerHit() override {}
    void OnEnemyDown(EnemyController&) override {}
    void OnEnemyGone(EnemyController&, bool) override {}
    void OnBossGone() override {}
    void OnPlayerGone(PlayerController&, bool, bool) override {}
    qv::Node* InterfaceRoot() const override { return PoolParent(); }
    qv::Image* BossHealthBar() const override { return nullptr; }
    qv::Node* TutorialMarker(int) const override { return nullptr; }
    DragLineParts DragLine1() const override { return {}; }
    void HideDragLine(bool) override {}
    void ShowScore(int) override {}
    void RefreshItemTexts() override {}
    void SetScoreTxtPlayer(bool) override {}
    // The balance and its keys change at once (no counter to count up).
    void ChangeGold(int coinAdd) override;
    // The text's own FloatingText, when it has one.
    void AnimateFloatingText(qv::Node& text, float timeWait) override;
    // The coin's own FlyingCoin, when it has one (no counter here to count the coins up).
    void FlyCoin(qv::Node& coin, int coinAdded) override;
    void ShowStoredGold() override {}
    void OnGiftExplosion(qv::Node& gift) override;
};
