#pragma once
// The autoplay player (`quiver --autoplay`): plays the campaign as a person would, through the
// same touches a finger makes. It presses the menus' and panels' buttons it sees (the campaign
// button, next level, replay, the revive video, the new-weapon and rating prompts) after a moment
// of reaction; in a match it picks the nearest enemy, works out from the arrows' own flight rule
// the drag that should put an arrow into it, aims with a human error that shrinks with practice,
// and makes the touch-down, the drag and the release on the screen. Hurt, it heals; with an enemy
// arrow coming for it, it may raise a shield; it presses heal when the item tutorial asks.
//
// Deterministic: its only randomness is qv::Random and its only clock is game time, so the same
// seed, profile and options play the same run.
#include <array>
#include <string>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
class Scene;
}  // namespace qv

struct RunReport;
class BowScript;
class PlayerController;
class StickMan;
class GiftNoel;
class SuperScrollUI;

class AutoplayPlayer {
public:
    struct Settings {
        int levels = 0;              // campaign levels to play; 0: no limit
        int fingerId = 900;          // the injected finger (real fingers count up from 0)
        float giveUpSeconds = 900.f; // game seconds without a level ending before it stops
    };

    AutoplayPlayer();
    explicit AutoplayPlayer(Settings settings);

    // Before the game loads, on the opened profile: a fresh profile counts as one whose first,
    // demonstrated shot is done (the autoplay plays from the first free level).
    static void PrepareProfile();

    // Call before every frame of the game scene: reads what the screen shows and injects this
    // frame's touch, if any.
    void BeforeFrame();
    // The asked levels are played (or the run got stuck and was given up, logged).
    bool done() const { return done_; }

    // The run's figures: levels, kills, arrows, coins and scores (from the game's own counters),
    // frames, game seconds and the scene's peak of live nodes. The seed and wall-clock figures
    // are the app's.
    void Fill(RunReport& report, const qv::Scene* scene) const;

    // What it has seen.
    int levelsPlayed() const { return levelsPlayed_; }
    int levelsWon() const { return levelsWon_; }
    int shotsAimed() const { return shots_; }
    int taps() const { return taps_; }
    int healTaps() const { return healTaps_; }
    int shieldTaps() const { return shieldTaps_; }
    int giftShotsAimed() const { return giftShots_; }
    int storeVisits() const { return storeVisits_; }
    int blackListViews() const { return blackListViews_; }

private:
    // A button on some panel, found once and then followed.
    struct Watch {
        std::string path;            // below the panel
        qv::Ref<qv::Node> node;
        float seenAt = -1.f;         // when it became pressable
        float delay = 0.f;           // the reaction before pressing it
    };
    enum class Panel {
        Rate, NewWeapon, ReviveVideo, ReviveDecline, NextLevel, Replay, Campaign, Heal, Shield,
        NoelBox1, NoelBox2, NoelBox3,  // the Christmas boxes on the main panel
        HomeWin, BowStoreBtn,          // to the bow store after a win
        StoreBack, StoreUnlock, StoreUpgrade, UpgradeOk, DetailsClose,
        DailyOk,                       // the daily calendar's OK
        HomeLose, MissionBtn,          // to the mission panel after a level
        LadderWatch, LadderBack, LadderEquip, LadderNoThanks, RecompenseOk,  // the video ladder
        Count
    };

    // ---- the finger ----
    enum class Gesture { None, Tap, Drag, Swipe };
    void StartTap(qv::Vec2 point);
    void StartDrag();
    void ContinueGesture();
    void Release(qv::Vec2 point);

    // ---- reading the screen ----
    void Begin();
    void TrackLevels();
    qv::Node* PanelOf(Panel p) const;
    // Pressable now: shown, interactable and the topmost thing under its centre.
    bool Pressable(Watch& w, qv::Node* panel);
    // Pressable for the reaction time already.
    bool ReadyToPress(Panel p);
    bool PressIfReady(Panel p);
    // The same for a button followed outside the table (rows and tabs of a panel).
    bool ReadyToPress(Watch& w, qv::Node* panel);
    bool PressIfReady(Watch& w, qv::Node* panel);
    bool HandlePanels();

    // ---- the bow store (autoplay_store.cpp) ----
    // After a won level: a spin it can pay for, an upgrade its pieces allow, or a stronger bow it
    // owns and does not hold.
    bool WantsBowStore() const;
    // In the store: one step of the visit (true while the store keeps the finger busy).
    bool HandleBowStore();
    // The page whose spin it buys: the dearest one it can pay for; -1 for none.
    int SpinPage() const;
    // The owned bow that hits hardest per shot with its levels.
    int StrongestOwnedBow() const;
    // An owned bow its spare pieces can upgrade; -1 for none.
    int UpgradableBow() const;
    // Brings the strip to a page with a finger's swipe; true once it is there.
    bool ReachPage(int page);
    bool ReachPage(SuperScrollUI* strip, int page);
    // Taps a bow's cell, once it has been in view for the reaction time.
    bool TapBowCell(int id);
    void StartSwipe(qv::Vec2 from, qv::Vec2 to);

    // ---- the outfit store (autoplay_outfit.cpp) ----
    // On the menu with something to do there, or in the store: the best outfit it owns worn,
    // its upgrades bought while coins allow, and back (true while it keeps the finger busy).
    bool HandleOutfitStore();
    // An owned outfit that gives more health than the worn one, or an upgrade it can pay for.
    bool WantsOutfitStore() const;
    // The owned outfit (index) whose fighter has the most health; -1 for none.
    int BestOwnedOutfit() const;
    bool TapOutfitCell(int id);
    // The new-weapon panel announces an outfit no better than the worn one: "No, thanks" (true
    // while it waits to press it).
    bool DeclineWeakerOutfit();
    void FillOutfits(RunReport& report) const;

    // ---- the daily calendar (autoplay_daily.cpp) ----
    // The first match's check is under way or the calendar is up: the gift is taken with OK
    // (true while the calendar keeps the finger busy).
    bool HandleDailyBonus();
    void FillDaily(RunReport& report) const;

    // ---- the mission panel (autoplay_missions.cpp) ----
    // After every level: home, the mission panel, every done row claimed, the big gift taken when
    // it is there, and back (true while the visit keeps the finger busy).
    bool HandleMissions();
    // This level's visit is still to be made (the mission panel exists).
    bool WantsMissionVisit() const;
    // The end of the run waits for it, a little while.
    bool MissionVisitOwed() const;
    void FillMissions(RunReport& report) const;
    // ---- the black list (autoplay_black_list.cpp) ----
    // The completion panel: the free refresh, the spin, the trade (taken for coins, declined for
    // the bow prize), the second spin by video, back. The list panel: looked at once a run from
    // the main menu once a target of the run is beaten. True while they keep the finger busy.
    bool HandleBlackList();
    bool HandleCompleteBlackList();
    bool HandleBlackListPanel();
    // A button of a black-list panel pressed once it has been pressable for the reaction time.
    bool PressBlackListButton(Watch& w, qv::Node* panel);
    enum class BlackListButton { Claim, SpinAgain, Refresh, Back, TradeYes, TradeNo, ListBtn, ListBack, Count };
    Watch& BlackListWatch(BlackListButton b) { return blackListWatches_[static_cast<size_t>(b)]; }

    // ---- the video ladder (autoplay_ladder.cpp) ----
    // The ladder, its reward panel or the compensation gift is up: it climbs the ladder while
    // videos come, equips a rung's bow when it is the strongest it owns, takes the gift, and
    // closes the ladder when a video does not come (true while they keep the finger busy).
    bool HandleWatchAdsBonus();
    void FillLadder(RunReport& report) const;

    // ---- the match ----
    bool InRunningMatch() const;
    void PlayMatch();
    bool MaybeUseItems(PlayerController& player);
    StickMan* ChooseTarget(const PlayerController& player) const;
    // The drag (world) that should put an arrow from `launch` into `aim` for this bow.
    qv::Vec3 DragFor(const BowScript& bow, qv::Vec2 launch, qv::Vec2 aim) const;
    // The aim point on the target for this shot: its torso (or, now and then, its head), led by
    // its patrol over the flight, with the player's error.
    qv::Vec2 AimPoint(const StickMan& target, qv::Vec2 launch) const;
    qv::Vec2 ChooseTouchDown(const PlayerController& player) const;
    bool IncomingArrow(const PlayerController& player) const;
    // A falling Christmas gift worth this shot: in the air long enough to be reached, tried at
    // most twice, and only when the enemy can wait (no enemy to shoot, or no danger and health
    // to spare).
    GiftNoel* ChooseGift(const PlayerController& player, bool enemyToShoot);
    // Where to aim at a falling gift from `launch`: its box, led by its fall over the flight.
    qv::Vec2 GiftAimPoint(const GiftNoel& gift, qv::Vec2 launch) const;
    float Practice() const;  // 1 at first, shrinking towards 0.35 with shots

    Settings settings_;
    bool begun_ = false;
    long firstSceneFrame_ = -1;  // the frame the game scene was first seen in
    bool done_ = false;
    std::array<Watch, static_cast<int>(Panel::Count)> watches_;
    bool reviveAsked_ = false;

    // The video ladder: the rung whose video it asked for, when, and how often.
    int ladderAskedRung_ = -1;
    float ladderAskedAt_ = -1.f;
    int ladderTries_ = 0;

    // The bow store.
    bool storePending_ = false;   // a visit wanted: home from the win panel, then the store
    bool inStoreVisit_ = false;
    int storeVisits_ = 0;
    int visitSpins_ = 0;          // spins bought in this visit
    float storeActAt_ = -1.f;     // the next store action waits for this time
    qv::Vec2 swipeFrom_, swipeTo_;
    int swipeFrames_ = 0;

    // The outfit store.
    bool inOutfitVisit_ = false;
    int outfitVisitedFor_ = -1;  // the levels played when the last visit ended
    int visitOutfitUpgrades_ = 0;
    Watch outfitBtn_, outfitBack_, outfitUpgrade_, outfitDetailsClose_, outfitNoThanks_;

    // The mission panel.
    bool missionPending_ = false;  // a visit wanted: home from the end panel, then the panel
    bool inMissionVisit_ = false;
    float missionPendingSince_ = 0.f;
    float giftWaitUntil_ = -1.f;   // after a claim the score bar counts up: the big gift may follow
    int missionVisitedFor_ = 0;    // the levels played when the last visit ended
    int missionTaps_ = 0;
    std::array<Watch, 6> missionClaims_;
    std::array<Watch, 7> missionTabs_;
    Watch missionReward_, missionBack_, missionGiftClaim_;
    // The black list.
    std::array<Watch, static_cast<int>(BlackListButton::Count)> blackListWatches_;
    float tradeAskedAt_ = -1.f;     // Yes pressed on this trade offer (a video that never came is declined)
    bool spinAgainAsked_ = false;   // the second spin's video asked for on this panel
    int blackListViewedRun_ = -1;   // the run (its first level) last looked at on the list panel
    float blackListOpenedAt_ = -1.f;
    int blackListViews_ = 0;

    // The finger.
    Gesture gesture_ = Gesture::None;
    int gestureFrame_ = 0;
    qv::Vec2 fingerAt_;
    qv::Vec2 tapPoint_;
    int tapHold_ = 0;
    qv::Vec2 dragStart_;
    int dragMoveFrames_ = 0, dragHoldFrames_ = 0;
    qv::Ref<StickMan> target_;
    qv::Ref<GiftNoel> giftTarget_;     // this shot's falling gift, when it aims at one
    qv::Ref<GiftNoel> lastGift_;       // the gift shot at last, and how many times
    int giftTries_ = 0;
    int giftShots_ = 0;
    qv::Ref<GiftNoel> giftSeen_;  // the gift in view, and when the eye will have caught it
    float giftSeenReadyAt_ = 0.f;
    qv::Vec2 aimOffset_;       // this shot's error, fixed for the whole drag
    bool aimHead_ = false;

    // The match.
    float nextShotAt_ = -1.f;
    float nextItemAt_ = 0.f;
    float shieldReactAt_ = -1.f;
    int shots_ = 0;
    int taps_ = 0;
    int healTaps_ = 0, shieldTaps_ = 0;

    // The run's counters, as they stood when the run began.
    int basePlayed_ = 0, baseWon_ = 0, baseEnemies_ = 0, baseHeadshots_ = 0, baseArrows_ = 0;
    int levelsPlayed_ = 0, levelsWon_ = 0;
    float nextTrackAt_ = 0.f;
    float lastProgressAt_ = 0.f;
};
