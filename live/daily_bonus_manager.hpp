#pragma once
// The daily features of the game scene: the five-day login calendar checked at the end of a
// run's first match, the day step at the scene's start (daily counters, the mission day, the
// weekly board), the daily and weekly mission panel, and the board's score with its big gift.
//
// One declaration, grouped by panel; each part has its own file:
//   daily_bonus_manager.cpp           waking, the live features' hooks, the hand-over
//   daily_bonus_manager_calendar.cpp  the calendar and its gift
//   daily_bonus_manager_day_step.cpp  the day step and a new weekly board
//   daily_bonus_manager_build.cpp     building the panels into the scene
//   daily_bonus_manager_missions*.cpp the mission panel, the main panel's button and badge
//   daily_bonus_manager_score*.cpp    the board's score and its big gift
#include <array>
#include <string>
#include <vector>

#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "live/daily_mission_data.hpp"
#include "match/live_features.hpp"

namespace qv {
class Button;
class Image;
class Node;
class Scene;
class SkeletonAnimation;
class Text;
}  // namespace qv

class UIManager;

class DailyBonusManager : public qv::Behaviour, public LiveFeatures {
public:
    static inline DailyBonusManager* instance = nullptr;

    int ExecutionOrder() const override { return ExecutionOrder::DailyBonusManager; }
    void Awake() override;
    // The day step (UpdateDateDataDailyMission), once per game-scene start.
    void Start() override;
    void OnDestroy() override;

    // ---- the live features' hooks (match/live_features.hpp) ----
    void DailyBonusOnStart() override { OnStart(); }
    // A gift box of the Christmas event hit by a player's arrow (the event's manager, when on).
    void OnGiftExplosion(qv::Node& gift) override;

    // ================================================================ daily calendar
    // Authored (content/daily_bonus.json): the base coins of days 1 to 4 (the gift pays twice
    // that) and the slot colours for other days and for today.
    std::array<int, 4> goldBonus{25, 50, 75, 100};
    qv::Color defaultColor{1.f, 1.f, 1.f, 1.f};
    qv::Color selectedColor{1.f, 0.82f, 0.25f, 1.f};
    static constexpr int kCalendarDays = 5;

    // Whole days between today and "LastOpenDay" at the last check (1 on the very first).
    int lastOpenedDays = 0;
    qv::Ref<qv::Node> dailyBonusPanel;
    std::array<qv::Ref<qv::Image>, kCalendarDays> gift;
    std::array<qv::Ref<qv::Node>, kCalendarDays> check;
    // Where day 5's bow is previewed, and the coin picture in the same place.
    qv::Ref<qv::Node> bowDailyBonus, coinDailyBonus;
    // Day 5's bow: an index into UIManager.bowUI, drawn 1 ... 5.
    int rdBowDailyBonus = 1;
    qv::Ref<qv::Button> okBtn;
    // The day of the gift on show (1 ... 5), 0 while no gift is offered. The gift and its
    // markers are stored together only when OK is pressed, so a panel closed by a kill shows
    // again on the next first match of the day.
    int dayOffered = 0;

    // The first match of a run ended (campaign won or lost, a two-player match).
    void OnStart();
    // The check waits its half second before looking at the day.
    bool IsCheckingDaily() const { return isCheckingDaily; }
    qv::Routine OnStartDaily();
    // Is today a new calendar day: shows the calendar for it, or hands over at once.
    void UpdateDateData();
    qv::Routine EndDailyBonus();
    // OK on the calendar: today's gift and its markers stored together, then shown.
    void GetGiftDaily();
    qv::Routine CompleteDailyBonus();
    // To the next screen: the black list's completion panel when its run is passed, else the
    // outfit check and the main panel's refresh.
    void HandOver();
    // The slots' looks for `day` gifts taken (today's is the last of them).
    void SetGiftSlots(int day);
    // The coins of day `day` (1 ... 4): twice its authored base.
    int GoldOfDay(int day) const;

    // ================================================================ day step and boards
    MissionListAsset missionListAsset;
    WeekMissionListAsset weekMissionListAsset;
    // The mission files were read and accepted; without them no board is built or shown.
    bool hasMissionContent = false;
    // Days since "LastOpenDayMission" at this start (1 on the very first).
    int lastOpenedDaysMission = 0;

    void UpdateDateDataDailyMission();
    // A new weekly board: states cleared, picks drawn from the six pools, one bow per day.
    void SetNewMission();
    // The first-week boards' tabs after today are marked; the cycle day's tab and those before
    // it are not.
    void SetNotDayTabs(int dayMission);
    // Bow ids of a weekly board's tier (tier 0 = 1 ... 5, 1 = 6 ... 11, ..., 4 = 24 ... 29).
    static int TierFirstBow(int tier);
    static int TierLastBow(int tier);
    static constexpr int kBowTiers = 5;

    // The record of row `row` on day `day` of the board now running ("DayMission"): the
    // first week's list, or slot `row`'s pool at the pick stored for that day. Null when there
    // is no content.
    const MissionConvertlanguage* MissionRecordOf(int day, int row) const;
    // Where the mission stands now: the counter, level, coins, pieces or outfits it counts
    // (kinds 3 and 4: 1 once owned, else 0; kind 13: rows 0 ... 4 of that day above 0). `target`
    // is the record's own, except kind 3 on a weekly board, which uses the day's bow.
    int CurrentValueMission(const MissionConvertlanguage& m, int day, bool countBowLevels = true) const;
    // The target a row is judged by (kind 3 on a weekly board: the day's bow id).
    int TargetMission(const MissionConvertlanguage& m, int day) const;
    bool IsMissionConditionMet(const MissionConvertlanguage& m, int day) const;

    // ================================================================ mission panel
    qv::Ref<qv::Node> dailyMissionPanel;
    // Per row (row 0 first): the description, the coins, the cover over the claim button
    // (shown: it cannot be pressed), the not-done and the done looks.
    std::array<qv::Ref<qv::Text>, kMissionRows> contentMission, contentGoldMission;
    std::array<qv::Ref<qv::Node>, kMissionRows> btnGetGiftMission, lockMission, unLockMission;
    // Per day tab: the mark on days after today and the dot of something to claim.
    std::array<qv::Ref<qv::Node>, kMissionDays> notDay, notiGiftMission;
    qv::Ref<qv::Image> progressDay;
    // The main panel's badge on the mission button; the seven-day gift's bubble.
    qv::Ref<qv::Node> haveGiftMission, infoGiftCompleteMission;
    int curMissionDay = 0;

    void PressedBtnMissionMainPanel();
    void LoadDataMission(int day);
    void LoadDataMissionCurDay(int day);
    void PressedGetGoldMission(int mission);
    void PressedBackBtnDailyMissionPanel();
    void OnPointerDownGiftMission7Day();
    void OnPointerUpGiftMission7Day();
    void SetNotiImageGiftMission(int day);
    // The badge: a row of the board waits to be claimed, or one of today's is done and the panel
    // has not been opened since.
    void UpdateMissionIconOnHome() override;
    // Builds the mission panel and the main panel's mission button into the interface.
    void BuildMissionPanel(UIManager* ui);
    // A gift box (the "giftbox" animation looping "idle") drawn in an interface holder.
    static qv::SkeletonAnimation* AddGiftBox(qv::Node* holder, float scale);

    // ================================================================ score reward
    static constexpr int kScoreReward = 1000;
    static constexpr int kMissionBow = 34;
    int curScoreReward = 0;
    qv::Ref<qv::Image> progressReward;
    qv::Ref<qv::Text> progressRewardTxt;
    qv::Ref<qv::Image> rewardBtn;
    qv::Color lockGift{0.55f, 0.55f, 0.6f, 0.5f};
    qv::Ref<qv::SkeletonAnimation> giftBoxAnimMissionPanel, giftBoxAnimGetGiftPanel;
    qv::Ref<qv::Node> GetGiftDailyMissionPanel;

    // The claimed rows' scores of the board now running.
    int BoardScore() const;
    void LoadScoreReward();
    qv::Routine SetAnimProgressReward(int curProgress, int prevProgress);
    void PressedRewardButton();
    void PressedClaimGiftDailyMission();
    // Esc: the big gift is claimed as with Claim, the calendar's gift taken as with OK once its
    // button is up (before that Esc does nothing), the mission panel closed as with Back. False
    // when none of them is shown.
    bool BackKeyDaily();
    // Builds the gift panel (the mission panel's score bar and box come with that panel).
    void BuildScoreReward(UIManager* ui);
    // The score's count-up now running (a claim during one starts it again from there).
    qv::RoutineHandle scoreRewardRoutine;

    // ================================================================ the run's figures
    int dailyGifts = 0;       // calendar gifts taken in this run
    int missionsClaimed = 0;  // mission rows claimed in this run
    int bigGiftsTaken = 0;    // boards' big gifts taken in this run

    // ================================================================ building
    // The manager with its authored values, the mission content and the panels, into the
    // game scene (after the interface).
    static DailyBonusManager* Build(qv::Scene& scene, UIManager* ui);
    // content/daily_bonus.json onto this manager (coins and colours).
    void LoadAuthored();
    void BuildCalendarPanel(UIManager* ui);
    void BindCalendarPanel(qv::Node* root);
    // Reads the mission files; a refused file leaves the missions without content (logged).
    void LoadMissionContent();

private:
    bool isCheckingDaily = false;  // OnStartDaily is between its start and its end
};
