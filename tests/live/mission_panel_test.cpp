// The mission panel and the board's score on the whole menu, headless: opened from the main
// panel's button, its rows judged and shown, claims paid once, the complete-all row, other days'
// tabs on a weekly board, the main panel's badge, the score's count-up and the big gift. The
// boards are this file's own missions (set on the manager after the scene is built), so the
// figures below do not move with the authored lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../frontend/main_menu_scene.hpp"
#include "combat/upgrade_manager.hpp"
#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "frontend/bow_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/ui_manager.hpp"

namespace {

using G = GamePlayVariable;

// The injected clock and the stored last-open day both use this date, so a test moves along the
// board by its stored mission day and not by changing the date.
const LocalDate kToday{2027, 3, 10};
const std::string kPanel = "DailyMissionCanvas/dailyMissionPanel/";
const std::string kGiftPanel = "MissionGiftCanvas/GetGiftDailyMissionPanel/";

// Rows are counted from 0 here and from 1 in the node names: Row(5, "Claim") ends in "row6/Claim",
// the complete-all row's button.
std::string Row(int r, const std::string& part) { return kPanel + "Card/Rows/row" + std::to_string(r + 1) + "/" + part; }
// Same shift as Row: Tab(0) is the node "day1", which matches index 0 of G::days.
std::string Tab(int d) { return kPanel + "Card/Week/Tabs/day" + std::to_string(d + 1); }

MissionConvertlanguage Rec(DailyMission kind, int target, int score = 10, int gold = 20) {
    MissionConvertlanguage m;
    m.dailyMission = kind;
    m.countMission = target;
    m.score = score;
    m.gold = gold;
    // One text per language slot. The checks below expect "Mission" in front of the progress, so a
    // change here has to be carried into them.
    m.mission = {"Mission", "Задание", "Mission"};
    return m;
}
// A row that cannot be done today.
MissionConvertlanguage Never(int score = 10, int gold = 20) { return Rec(DailyMission::UseNHeal, 99, score, gold); }

// The menu on kToday with the missions set up at mission day `dayMission` (stepped today, so
// the start makes no day step), `more` adding keys before the game state loads them.
struct MissionGame {
    std::unique_ptr<MenuScene> m;

    // The clock is set before the scene is built, because the start compares the stored day with
    // today. The missions are not part of this: the scene comes up on the authored lists, and a
    // test replaces them afterwards with FirstWeek or ScoresOfHundred.
    explicit MissionGame(int dayMission, const std::function<void()>& more = {}, int gold = 100) {
        LocalDate::SetClock([] { return kToday; });
        MenuScene::Setup s;
        s.gold = gold;
        // Captured by value: the callback is stored in the setup, so it holds its own copy of
        // `more` and does not depend on the constructor's argument.
        s.profile = [dayMission, more] {
            qv::PlayerPrefs::SetInt(G::isFirstMission, 1);
            qv::PlayerPrefs::SetInt(G::dayMission, dayMission);
            qv::PlayerPrefs::SetInt(G::isReceiveRecompense, 1);
            LocalDate::WritePref(G::lastOpenDayMission, kToday);
            // One array of six states per day, all not done. Without these, a test that sets one
            // day would depend on whatever the other days happen to hold.
            for (const char* key : G::days) PrefsArrayStore::SetIntArray(key, {0, 0, 0, 0, 0, 0});
            // Runs last so that a test's own keys win over the defaults above, for example days[1]
            // = {0, 1, 2, 0, 0, 0} over the zeros.
            if (more) more();
        };
        m = std::make_unique<MenuScene>(s);
    }
    // The scene is dropped by hand first. As a member it would otherwise outlive this body, and
    // its teardown would run with the test clock already taken away.
    ~MissionGame() {
        m.reset();
        LocalDate::SetClock(nullptr);
    }
    // Valid while the scene lives. The profile callback runs before the game state loads, so it
    // writes prefs and leaves the manager alone.
    DailyBonusManager& dm() const { return *DailyBonusManager::instance; }
    // The first week's board of day `day` (index), rows in order; the other days never done.
    void FirstWeek(int day, const std::vector<MissionConvertlanguage>& rows) {
        // Edits the manager's own lists in place. The panel shows them at its next opening, the
        // badge at its next refresh, so call this before Open or OnHome. `day` counts from 0
        // (mission day 1 is index 0), and `rows` must not be longer than a day's mission list, as
        // nothing checks it.
        auto& days = dm().missionListAsset.dataMissions;
        for (auto& d : days)
            for (auto& r : d.mission) r = Never();
        // Rows not given stay at Never, so a test lists just the rows it cares about, from the
        // first one on.
        for (size_t r = 0; r < rows.size(); ++r) days[static_cast<size_t>(day)].mission[r] = rows[r];
    }
    // Goes through the real button, so the main panel must be showing. Opening is also what judges
    // today's rows: stored states may differ before and after this call.
    void Open() {
        m->Tap(MenuScene::Main("MissionBtn"));
        m->Step();
    }
    // Reads the stored states, not the widgets: 0 is not done, 1 is done and waiting to be
    // claimed, 2 is claimed.
    std::vector<int> States(int day) const { return PrefsArrayStore::GetIntArray(G::days[day]); }
    // The stored amount, which is paid at the press; a label on screen may still be counting
    // towards it.
    int Gold() const { return qv::PlayerPrefs::GetInt(G::gold, 0); }
    std::string ScoreLabel() const { return m->TextAt(kPanel + "Card/Score/progressRewardTxt"); }
    float ScoreFill() const { return m->Get<qv::Image>(kPanel + "Card/Score/Bar/progressReward")->fillAmount; }
    bool GiftAvailable() const { return m->Get<qv::Button>(kPanel + "Card/Score/rewardBtn")->interactable; }
    // Empty when track 0 plays nothing, so a comparison with a name fails as a plain mismatch and
    // not as a null access.
    std::string BoxAnimation() const {
        qv::TrackEntryPtr e = dm().giftBoxAnimMissionPanel->state().GetCurrent(0);
        return e ? e->name : "";
    }
    // Every first-week row scores 100; the listed rows of day 0 ... 6 are claimed.
    void ScoresOfHundred() {
        // With 100 points on each row, the score is 100 times the number of claimed rows, and ten
        // claims reach the thousand.
        for (auto& d : dm().missionListAsset.dataMissions)
            for (auto& r : d.mission) r = Never(100);
    }
    // Marks the first `rows` rows of the board as claimed, six to a day. Static because the
    // profile callbacks call it while there is no scene yet.
    static void Claimed(int rows) {
        for (int d = 0; d < 7; ++d) {
            std::vector<int> s(6, 0);
            // Rows are numbered d * 6 + r over the whole board. Claimed(10) fills day 0 (rows 0 to
            // 5) and the first four of day 1 (rows 6 to 9), and leaves the rest at 0.
            for (int r = 0; r < 6 && d * 6 + r < rows; ++r) s[static_cast<size_t>(r)] = 2;
            PrefsArrayStore::SetIntArray(G::days[d], s);
        }
    }
};

}  // namespace

// Takes six kinds of mission through one opening: the counters are set in the profile, the stored
// states start at 0, and the opening turns those that are reached into 1.
TEST(MissionPanel, TodaysRowsAreJudgedWhenThePanelOpensAndShowTheirProgressInColour) {
    MissionGame g(1, [] {
        qv::PlayerPrefs::SetInt(G::countPlayModeCampain, 2);
        qv::PlayerPrefs::SetInt(G::countUseHeal, 1);
        // Bow 2 is owned. UnlockBow's target is the bow's index and not an amount, which is why
        // its row shows (1/1) and not (2/2); the outfit row with target 5 shows (0/1) in the same
        // way.
        PrefsArrayStore::SetIntArray(G::bowUnlocked, {0, 2});
    });
    g.FirstWeek(0, {Rec(DailyMission::PlayModeCampainNTime, 2, 10, 60), Rec(DailyMission::UseNHeal, 3, 10, 50),
                    Rec(DailyMission::ReachLevel, 1, 10, 40), Rec(DailyMission::UnlockBow, 2, 10, 30),
                    Rec(DailyMission::UnlockOutfit, 5, 10, 20), Rec(DailyMission::CompleteAllMission, 0, 10, 10)});
    // The scene was built with the authored missions, so the badge has to be worked out again for
    // the rows just set.
    g.m->ui->OnHome();
    EXPECT_TRUE(g.m->Shown(MenuScene::Main("MissionBtn/haveGiftMission")));  // done, not yet judged
    g.Open();
    ASSERT_TRUE(g.m->Shown(kPanel));
    // Rows 1, 3 and 4 are reached: 2 of 2 matches, level 1, and bow 2. The complete-all row has 3
    // of its 5 and stays at 0.
    EXPECT_EQ(g.States(0), (std::vector<int>{1, 0, 1, 1, 0, 0}));
    struct Expect {
        const char* progress;
        const char* coins;
        bool claimable;
    };
    const Expect rows[] = {
        {"<color=green>(2/2)</color>", "60", true}, {"<color=red>(1/3)</color>", "50", false},
        {"<color=green>(1/1)</color>", "40", true}, {"<color=green>(1/1)</color>", "30", true},
        {"<color=red>(0/1)</color>", "20", false},  {"<color=red>(3/5)</color>", "10", false},
    };
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        EXPECT_EQ(g.m->TextAt(Row(r, "contentMission")), std::string("Mission ") + rows[r].progress);
        EXPECT_EQ(g.m->TextAt(Row(r, "contentGoldMission")), rows[r].coins);
        // This node is the cover lying over the claim button, so it shows when there is nothing to
        // claim.
        EXPECT_EQ(g.m->Shown(Row(r, "btnGetGiftMission")), !rows[r].claimable);
        EXPECT_EQ(g.m->Shown(Row(r, "unLockMission")), rows[r].claimable);
        EXPECT_EQ(g.m->Shown(Row(r, "lockMission")), !rows[r].claimable);
    }
    // Something to claim today: the day's dot; the first of seven days: the week bar empty.
    EXPECT_TRUE(g.m->Shown(Tab(0) + "/notiGiftMission"));
    // Day 2's rows are all Never with stored zeros, so its dot stays hidden: the dots are per day,
    // not one for the board.
    EXPECT_FALSE(g.m->Shown(Tab(1) + "/notiGiftMission"));
    // Seven days make six gaps, so mission day 1 is 0 / 6 along the bar.
    EXPECT_FLOAT_EQ(g.m->Get<qv::Image>(kPanel + "Card/Week/Track/progressDay")->fillAmount, 0.f);
}

// States 0, 1 and 2 are put on the first three rows of a past day, so each look can be read from
// one tab.
TEST(MissionPanel, EachStateHasItsLook) {
    MissionGame g(3, [] { PrefsArrayStore::SetIntArray(G::days[1], {0, 1, 2, 0, 0, 0}); });
    g.FirstWeek(1, {});
    g.Open();
    // On mission day 3 the panel opens on the third tab; the prepared rows are on the second.
    g.m->Tap(Tab(1));
    struct Look {
        bool cover, notDone, done;
        const char* coverWord;
    };
    // Index is the stored state. A claimed row has the cover back like a row not done, but keeps
    // the done mark, and the cover's word changes to "Done".
    const Look looks[] = {{true, true, false, "Claim"}, {false, false, true, "Claim"}, {true, false, true, "Done"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE("state " + std::to_string(r));
        EXPECT_EQ(g.m->Shown(Row(r, "btnGetGiftMission")), looks[r].cover);
        EXPECT_EQ(g.m->Shown(Row(r, "lockMission")), looks[r].notDone);
        EXPECT_EQ(g.m->Shown(Row(r, "unLockMission")), looks[r].done);
        EXPECT_EQ(g.m->TextAt(Row(r, "btnGetGiftMission/Label")), looks[r].coverWord);
    }
    // Mission day 3 of the week: the bar two sixths along, the days after it marked.
    EXPECT_NEAR(g.m->Get<qv::Image>(kPanel + "Card/Week/Track/progressDay")->fillAmount, 2.f / 6.f, 1e-6f);
    EXPECT_TRUE(g.m->Shown(Tab(1) + "/Selected"));
}

// Row 6 is judged from the other five: a row counts when it is done or claimed. It may go from 0
// to 1, but a stored 2 must stay 2, or the row could be claimed again.
TEST(MissionPanel, TheCompleteAllRowIsDoneOnlyFromNotDone) {
    struct Case {
        const char* what;
        std::vector<int> stored, expected;
    };
    const Case cases[] = {
        {"rows 1 to 5 done or claimed: done", {1, 2, 1, 2, 2, 0}, {1, 2, 1, 2, 2, 1}},
        {"already claimed: stays claimed (it used to go back to done and pay again)", {1, 2, 1, 2, 2, 2}, {1, 2, 1, 2, 2, 2}},
        {"one row not done: not done", {1, 2, 0, 2, 2, 0}, {1, 2, 0, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionGame g(1, [&c] { PrefsArrayStore::SetIntArray(G::days[0], c.stored); });
        // Rows 1 to 5 can't be reached today, yet their stored 1 and 2 are expected to survive the
        // opening: judging raises a row and does not take back what was earned.
        g.FirstWeek(0, {Never(), Never(), Never(), Never(), Never(), Rec(DailyMission::CompleteAllMission, 0, 10, 500)});
        // Read before the opening, so coins paid by mere judging would show up as well.
        const int gold = g.Gold();
        g.Open();
        EXPECT_EQ(g.States(0), c.expected);
        // Tapped in all three cases. Where the row is not done or already claimed, the cover takes
        // the tap and the gold must not move.
        g.m->Tap(Row(5, "Claim"));
        // Only the first case ends on state 1: 100 coins become 600. The other two stay at 100.
        EXPECT_EQ(g.Gold(), gold + (c.expected[5] == 1 ? 500 : 0));
        g.m->StepSeconds(3.f);  // the reward panel gone
        // Calls the main panel button's handler directly, which judges the rows a second time
        // while row 6 is stored as claimed.
        g.dm().PressedBtnMissionMainPanel();  // judged again: nothing pays twice
        g.m->Tap(Row(5, "Claim"));
        EXPECT_EQ(g.Gold(), gold + (c.expected[5] == 1 ? 500 : 0));
    }
}

// Follows one claim from the press to the end of its animation. The row's state and the coins have
// to change in the same press; the later steps are there to show that the animation pays nothing
// itself.
TEST(MissionPanel, AClaimStoresItsCoinsWithTheRowAndTwoTapsPayOnce) {
    MissionGame g(1);
    // A row of kind None with target 0 counts as done as soon as the panel opens, which gives a
    // claimable row without any counters.
    g.FirstWeek(0, {Rec(DailyMission::None, 0, 40, 70), Never()});
    g.Open();
    g.m->Tap(Row(1, "Claim"));  // under its cover: not done, nothing happens
    EXPECT_EQ(g.Gold(), 100);
    g.m->Tap(Row(0, "Claim"));
    // Stored at the press, before the reward panel's animation: a kill now keeps both.
    EXPECT_EQ(g.Gold(), 170);
    // The state is written along with the coins. If it came later, closing the game in between
    // would let the row pay a second time.
    EXPECT_EQ(g.States(0)[0], 2);
    EXPECT_EQ(g.dm().missionsClaimed, 1);
    EXPECT_EQ(g.m->TextAt("RewardCanvas/EffectGoldGiftPanel/Card/Amount/goldAddEffectGoldGift"), "+70");
    // A second tap in the same frame reaches the handler all the same.
    g.dm().PressedGetGoldMission(0);
    EXPECT_EQ(g.Gold(), 170);
    EXPECT_EQ(g.dm().missionsClaimed, 1);
    EXPECT_TRUE(qv::Log::Contains("is not waiting to be claimed"));
    // The reward panel's end credits nothing more; the score counts up to the claim's points.
    g.m->StepSeconds(3.f);
    EXPECT_EQ(g.Gold(), 170);
    EXPECT_EQ(g.ScoreLabel(), "40/1000");
    // Row 1 was the day's one claimable row, so the dot goes out with its claim.
    EXPECT_FALSE(g.m->Shown(Tab(0) + "/notiGiftMission"));
}

// Today's rows are judged at an opening, not on each frame, so a row does not change under the
// player's finger.
TEST(MissionPanel, AMissionReachedWhileThePanelIsOpenWaitsForTheNextOpening) {
    MissionGame g(1, [] { qv::PlayerPrefs::SetInt(G::countPlayModeCampain, 1); });
    g.FirstWeek(0, {Rec(DailyMission::PlayModeCampainNTime, 2)});
    g.Open();
    EXPECT_EQ(g.States(0)[0], 0);
    // The counter reaches its target behind the open panel's back: 2 of 2, while the stored state
    // is still 0.
    qv::PlayerPrefs::SetInt(G::countPlayModeCampain, 2);
    g.m->Step(10);
    EXPECT_EQ(g.States(0)[0], 0);
    EXPECT_TRUE(g.m->Shown(Row(0, "btnGetGiftMission")));
    g.m->Tap(kPanel + "Card/Back");
    EXPECT_FALSE(g.m->Shown(kPanel));
    // The badge is refreshed here. It has to look at the counters too, as the stored state stays 0
    // until the opening below judges it.
    g.m->ui->OnHome();  // the next return to the main panel
    EXPECT_TRUE(g.m->Shown(MenuScene::Main("MissionBtn/haveGiftMission")));
    g.Open();
    EXPECT_EQ(g.States(0)[0], 1);
    EXPECT_EQ(g.m->TextAt(Row(0, "contentMission")), "Mission <color=green>(2/2)</color>");
}

TEST(MissionPanel, TheBadgeShowsWhatWaitsOnAnyDayOfTheBoard) {
    struct Case {
        const char* what;
        int day;                  // the stored day
        std::vector<int> states;  // of that day
        int counter;              // campaign matches today (today's row 0 needs 1)
        bool badge;
    };
    const Case cases[] = {
        {"nothing done", 0, {0, 0, 0, 0, 0, 0}, 0, false},
        {"a row of an earlier day done, not claimed", 0, {0, 0, 1, 0, 0, 0}, 0, true},
        {"everything claimed", 1, {2, 0, 0, 0, 0, 0}, 1, false},
        {"today's row reached since the last opening", 1, {0, 0, 0, 0, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mission day 2, so today is index 1 and index 0 is a past day. The case's states
        // overwrite the zeros written just before.
        MissionGame g(2, [&c] {
            PrefsArrayStore::SetIntArray(G::days[c.day], c.states);
            qv::PlayerPrefs::SetInt(G::countPlayModeCampain, c.counter);
        });
        // Today's first row needs one match. In the "everything claimed" case the counter meets it
        // as well, so the badge must leave out rows already claimed and not go by counters alone.
        g.FirstWeek(1, {Rec(DailyMission::PlayModeCampainNTime, 1)});
        g.m->ui->OnHome();
        EXPECT_EQ(g.m->Shown(MenuScene::Main("MissionBtn/haveGiftMission")), c.badge);
    }
}

// On a weekly board each day stores which mission of each slot's pool it got. A past day's row
// must be looked up with that day's picks; using today's would show and pay another mission.
TEST(MissionPanel, YesterdaysDoneRowOnAWeeklyBoardPaysYesterdaysPick) {
    // Mission day 9: the second day of the first weekly board (today's tab is day 2).
    MissionGame g(9, [] {
        // Picks per slot: yesterday has 1 in every slot, today 0, so a mix-up of the two days
        // changes every amount by one coin.
        PrefsArrayStore::SetIntArray(G::daysWeek[0], {1, 1, 1, 1, 1, 1});
        PrefsArrayStore::SetIntArray(G::daysWeek[1], {0, 0, 0, 0, 0, 0});
        PrefsArrayStore::SetIntArray(G::days[0], {0, 0, 1, 0, 0, 0});
        // One number per day: 7 belongs to yesterday, 8 to today. The bow name checked further
        // down must come from the 7.
        PrefsArrayStore::SetIntArray(G::countMission, {7, 8, 0, 0, 0, 0, 0});
    });
    // Two missions per slot, each paying its own coins: 10 x slot + pick.
    for (int s = 0; s < 6; ++s) {
        auto& pool = g.dm().weekMissionListAsset.weekMissions[static_cast<size_t>(s)].contentWeekMissions;
        // The authored missions are cleared out first; otherwise picks 0 and 1 would point at
        // those and not at the two added here.
        pool.clear();
        for (int p = 0; p < 2; ++p) {
            MissionConvertlanguage m = s == 5 ? Rec(DailyMission::CompleteAllMission, 0) : Never();
            m.gold = 10 * s + p;
            pool.push_back(m);
        }
    }
    g.Open();
    // Counted from 0 within the week: (9 - 1) % 7 = 1.
    EXPECT_EQ(g.dm().curMissionDay, 1);
    EXPECT_TRUE(g.m->Shown(Tab(0) + "/notiGiftMission"));
    g.m->Tap(Tab(0));
    // Slot 2 with yesterday's pick 1 gives 10 x 2 + 1 = 21. Today's pick would give 20.
    EXPECT_EQ(g.m->TextAt(Row(2, "contentGoldMission")), "21");
    // Yesterday's bow and day number follow the slots' descriptions.
    const std::string bow = g.m->ui->BowCellOf(7) ? g.m->ui->BowCellOf(7)->nameBow : "";
    EXPECT_EQ(g.m->TextAt(Row(1, "contentMission")), "Mission " + bow + " bow");
    EXPECT_EQ(g.m->TextAt(Row(5, "contentMission")), "Mission 1");
    const int gold = g.Gold();
    g.m->Tap(Row(2, "Claim"));
    EXPECT_EQ(g.Gold(), gold + 21);
    EXPECT_EQ(g.States(0), (std::vector<int>{0, 0, 2, 0, 0, 0}));
    // The claim must write to the day of the open tab, not to today's states.
    EXPECT_EQ(g.States(1), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

// The score is summed from the stored states when the panel opens. Each case checks that label,
// bar, gift button, box animation, hint and the stored flag agree with one another.
TEST(MissionScore, TheBoardScoreCountsClaimedRowsOnlyAndOpensTheGiftAtAThousand) {
    struct Case {
        const char* what;
        int claimed;  // rows of 100 points claimed
        int doneNotClaimed;
        bool taken;
        const char* label;
        float fill;
        bool available;
        const char* hint;  // the line under the bar
    };
    const Case cases[] = {
        {"exactly 1000: available", 10, 0, false, "1000/1000", 1.f, true, "Tap the gift to open it!"},
        {"900 and rows done but not claimed: not yet", 9, 3, false, "900/1000", 0.9f, false, "Claim missions to fill the bar"},
        {"1500 after the gift was taken: full bar, not available", 15, 0, true, "1500/1000", 1.f, false,
         "This board's gift is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mission day 7, so all seven days of the board have been reached and claimed rows on any
        // of them are plausible.
        MissionGame g(7, [&c] {
            MissionGame::Claimed(c.claimed);
            // Starts from what Claimed just wrote and marks rows of the last day as done. The
            // cases claim at most 15 rows, which end on day 3, so the two sets do not overlap.
            std::vector<int> last = PrefsArrayStore::GetIntArray(G::days[6]);
            for (int r = 0; r < c.doneNotClaimed; ++r) last[static_cast<size_t>(r)] = 1;
            PrefsArrayStore::SetIntArray(G::days[6], last);
            qv::PlayerPrefs::SetInt(G::isRewarded, c.taken ? 1 : 0);
        });
        g.ScoresOfHundred();
        g.Open();
        EXPECT_EQ(g.ScoreLabel(), c.label);
        // The fill stops at 1 while the label keeps the real sum: 1500 points read "1500/1000" on
        // a full bar.
        EXPECT_FLOAT_EQ(g.ScoreFill(), c.fill);
        EXPECT_EQ(g.GiftAvailable(), c.available);
        EXPECT_EQ(g.BoxAnimation(), c.available ? "in-time" : "idle");
        EXPECT_EQ(g.m->TextAt(kPanel + "Card/Score/Hint"), c.hint);
        // The default of 0 makes a key that was not written count as not available.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::canReward, 0), c.available ? 1 : 0);
    }
}

// The score climbs in ten steps of a tenth of the gain, shown without the fraction. The last step
// has to land on the exact sum, also when the gain does not divide by ten.
TEST(MissionScore, TheCountUpEndsOnTheExactScoreAndFill) {
    struct Case {
        const char* what;
        int gain;
        std::vector<std::string> labels;  // every label shown from the claim on
        bool available;
    };
    // Builds the expected label sequence, with the starting score first because the recording
    // below also begins with it.
    auto labels = [](int from, std::vector<int> steps) {
        std::vector<std::string> out{std::to_string(from) + "/1000"};
        for (int s : steps) out.push_back(std::to_string(s) + "/1000");
        return out;
    };
    const Case cases[] = {
        {"950 to 1010", 60, labels(950, {956, 962, 968, 974, 980, 986, 992, 998, 1004, 1010}), true},
        {"950 to 1015 ends on 1015 (it used to stop at 1010)", 65,
         labels(950, {956, 963, 969, 976, 982, 989, 995, 1002, 1008, 1015}), true},
        {"a gain under ten moves and ends on it", 5, labels(950, {951, 952, 953, 954, 955}), false},
    };
    // A gain of 65 moves 6.5 a step: 956.5 shows 956, then 963, 969.5 shows 969, and so on to
    // 1015. A gain of 5 moves 0.5, so the label changes on every second step and just five new
    // values are seen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionGame g(7, [] {
            MissionGame::Claimed(6);                                       // 600
            PrefsArrayStore::SetIntArray(G::days[1], {2, 2, 2, 2, 1, 0});  // 300 and 50: 950
        });
        g.ScoresOfHundred();
        // Day 2's fourth row is lowered to 50: 600 from day 1, then 3 x 100 + 50, makes the 950
        // the cases start from.
        g.dm().missionListAsset.dataMissions[1].mission[3].score = 50;
        // This row is stored as done and worth the case's gain, so one claim moves the score by
        // exactly that much.
        g.dm().missionListAsset.dataMissions[1].mission[4] = Rec(DailyMission::None, 0, c.gain, 5);
        g.Open();
        ASSERT_EQ(g.ScoreLabel(), "950/1000");
        g.m->Tap(Tab(1));
        g.m->Tap(Row(4, "Claim"));
        // Taken right after the press: the label must still read 950, with the climb yet to come.
        std::vector<std::string> seen{g.ScoreLabel()};
        float fillMax = 0.f;
        bool availableBeforeTheEnd = false;
        // Three seconds at 60 steps a second. Only changes are recorded, so the test does not
        // depend on how long one label stays.
        for (int i = 0; i < 60 * 3; ++i) {
            g.m->Step();
            if (g.ScoreLabel() != seen.back()) {
                seen.push_back(g.ScoreLabel());
                // Passing 1000 is not enough: from 950 to 1010 the label reads 1004 one step
                // before the end, and the gift must still be closed there.
                availableBeforeTheEnd = availableBeforeTheEnd || (seen.size() < c.labels.size() && g.GiftAvailable());
            }
            // The highest fill seen, to catch a bar that overshoots and then falls back to the
            // right value.
            fillMax = std::max(fillMax, g.ScoreFill());
        }
        EXPECT_EQ(seen, c.labels);
        // 1010 and 1015 are capped to a full bar; 955 gives 0.955.
        const float final = std::min(1.f, static_cast<float>(950 + c.gain) / 1000.f);
        EXPECT_FLOAT_EQ(g.ScoreFill(), final);
        EXPECT_LE(fillMax, final + 1e-6f);
        EXPECT_FALSE(availableBeforeTheEnd);
        EXPECT_EQ(g.GiftAvailable(), c.available);
    }
}

// Starts with ten claimed rows, exactly the thousand, and takes the gift through its own panel.
// The gift raises several stored values, and they are checked together right after the press.
TEST(MissionScore, TheBigGiftIsTakenOncePerBoardWithEverythingStoredTogether) {
    MissionGame g(7, [] {
        MissionGame::Claimed(10);
        qv::PlayerPrefs::SetInt(G::heal, 2);
        qv::PlayerPrefs::SetInt(G::shield, 3);
        PrefsArrayStore::SetIntArray(G::bowUnlocked, {0, 2});
    });
    g.ScoresOfHundred();
    g.Open();
    ASSERT_TRUE(g.GiftAvailable());
    g.m->Tap(kPanel + "Card/Score/rewardBtn");
    EXPECT_TRUE(g.m->Shown(kGiftPanel));
    EXPECT_FALSE(g.m->Shown(kPanel));
    qv::TrackEntryPtr box = g.dm().giftBoxAnimGetGiftPanel->state().GetCurrent(0);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->name, "in-time");
    EXPECT_FALSE(box->loop);
    // Both figures are taken before the claim, and `stored` measures from them each time it runs.
    const int gold = g.Gold();
    const int pieces = UpgradeManager::instance->bowPiece[34];
    g.m->Tap(kGiftPanel + "Card/Claim");
    // Used twice with the same expected values: after the claim, and after the repeated calls.
    // Heal goes 2 + 15 = 17, shield 3 + 15 = 18, and the bow arrives as three pieces, each adding
    // one 34 to the list.
    auto stored = [&] {
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::heal, 0), 17);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::shield, 0), 18);
        EXPECT_EQ(g.Gold(), gold + 5000);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::curBow, 0), 34);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isRewarded, 0), 1);
        EXPECT_EQ(PrefsArrayStore::GetIntArray(G::bowUnlocked), (std::vector<int>{0, 2, 34, 34, 34}));
        EXPECT_EQ(UpgradeManager::instance->bowPiece[34], pieces + 3);
    };
    stored();
    EXPECT_FALSE(g.m->Shown(kGiftPanel));
    // The running game holds its own copy of the chosen bow, which must follow the stored one
    // without a restart.
    EXPECT_EQ(GameController::instance->currentBow, 34);
    // A second claim (a second tap in the frame) pays nothing; the board's gift is gone.
    g.dm().PressedClaimGiftDailyMission();
    // With the gift taken, the box's button must not bring the gift panel back either.
    g.dm().PressedRewardButton();
    stored();
    EXPECT_FALSE(g.m->Shown(kGiftPanel));
    g.Open();
    EXPECT_FALSE(g.GiftAvailable());
    // Taking the gift does not spend the score: the claimed rows still add up to 1000.
    EXPECT_EQ(g.ScoreLabel(), "1000/1000");
}
