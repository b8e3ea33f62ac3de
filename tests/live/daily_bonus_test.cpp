// The five-day calendar on the whole game, headless: the check at the end of a run's first
// match, the slots, the gifts paid on OK with their markers, and the hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>
#include <string>

#include "core/game_controller.hpp"
#include "core/game_play_variable.hpp"
#include "core/local_date.hpp"
#include "core/prefs_array_store.hpp"
#include "engine/core/node.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "frontend/bow_ui.hpp"
#include "live/daily_bonus_manager.hpp"
#include "match/manager.hpp"
#include "match/ui_manager.hpp"
#include "support/dated_game.hpp"
#include "support/game_harness.hpp"
#include "support/grouping_store.hpp"

namespace {

using G = GamePlayVariable;

// Plays a headless game to the end of a match and follows the daily bonus from there. About half a
// second later the check either opens the gift panel or goes straight to the hand-over, and the OK
// button follows the panel by another half second. A test seeds the stored gift count and last
// date, ends the match, steps simulated time, then compares prefs, panels and log lines. Seeding
// has to come before the match ends, because the check works from the stored values, and it runs
// for the first match of a run alone.
constexpr const char* kOk = "UIManager/DailyBonusCanvas/dailyBonusPanel/Card/okBtn";
// The tests recognise a hand-over by this logged text, so it has to stay equal to what the game
// writes.
constexpr const char* kHandOver = "daily bonus: hand-over to the outfit check and the main panel";

// Shortcuts over the dated game. The static helpers work on the process-wide prefs and log, the
// others on this game's own bonus manager.
struct DailyGame : DatedGame {
    explicit DailyGame(LocalDate day = {2027, 1, 10}, const std::function<void()>& profile = {})
        : DatedGame(day, profile) {}
    bool PanelShown() const { return qv::IsShown(dm().dailyBonusPanel); }
    // Activity is asked of the whole hierarchy, so a button left active inside a hidden panel does
    // not count as shown.
    bool OkShown() const { return dm().okBtn && dm().okBtn->node()->activeInHierarchy(); }
    // A campaign match of the run ends (lost): the first one runs the check.
    void EndMatch() { Manager::instance->OnEndLoseGameCampain(); }
    // The profile as a later run on `lastDay` left it, `day` gifts taken.
    static void Taken(int day, LocalDate lastDay) {
        qv::PlayerPrefs::SetInt(G::day, day);
        // Marks the first gift as paid. In the first-run test this marker is unset and a gift is
        // due although today is already the stored day.
        qv::PlayerPrefs::SetInt(G::isFirstGetGift, 1);
        LocalDate::WritePref(G::lastOpenDay, lastDay);
    }
    static int Gold() { return qv::PlayerPrefs::GetInt(G::gold, 0); }
    // The count covers the whole captured log, so callers compare it with a count taken beforehand
    // and not with zero.
    static int HandOvers() {
        const auto lines = GameHarness::LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [](const std::string& l) { return l.find(kHandOver) != std::string::npos; }));
    }
};

TEST(DailyBonus, TheVeryFirstRunGrantsGiftOneOnOkWithItsMarkersAndLaterMatchesAreNotChecked) {
    DailyGame g;
    ASSERT_TRUE(g.h->started());
    // The first start wrote today as the last day; the first check treats the day as new anyway.
    EXPECT_EQ(qv::PlayerPrefs::GetString(G::lastOpenDay, ""), "2027-01-10 00:00:00");
    // Coins are checked as a difference from here, which keeps the test independent of what a new
    // profile starts with.
    const int gold = DailyGame::Gold();
    g.EndMatch();
    // The two steps bracket the delay: no panel at 0.45 s, the panel open at 0.55 s.
    g.h->StepSeconds(0.45f);
    EXPECT_FALSE(g.PanelShown());
    g.h->StepSeconds(0.1f);
    ASSERT_TRUE(g.PanelShown());
    EXPECT_FALSE(g.OkShown());
    // Nothing is stored while the gift is on show: a kill now offers it again.
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, -1), 0);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isFirstGetGift, 0), 0);
    EXPECT_EQ(DailyGame::Gold(), gold);
    // Now 1.05 s after the match: the button that was hidden at 0.55 s must be there.
    g.h->StepSeconds(0.5f);
    ASSERT_TRUE(g.OkShown());

    ASSERT_TRUE(g.h->Tap(kOk));
    // Coins and markers are in the profile at once; the panel only shows them.
    EXPECT_EQ(DailyGame::Gold(), gold + 50);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::isFirstGetGift, 0), 1);
    EXPECT_EQ(qv::PlayerPrefs::GetString(G::lastOpenDay, ""), "2027-01-10 00:00:00");
    EXPECT_FALSE(g.PanelShown());
    EXPECT_TRUE(qv::IsShown(UIManager::instance->EffectGoldGiftPanel));
    EXPECT_EQ(UIManager::instance->goldAddEffectGoldGift->text, "+50");
    EXPECT_EQ(g.dm().dailyGifts, 1);

    const int before = DailyGame::HandOvers();
    // Brackets the wait after OK: no hand-over at 2.2 s, exactly one by 2.3 s, which leaves the
    // reward panel its time on screen.
    g.h->StepSeconds(2.2f);
    EXPECT_EQ(DailyGame::HandOvers(), before);
    g.h->StepSeconds(0.1f);
    EXPECT_EQ(DailyGame::HandOvers(), before + 1);
    // The reward panel credits nothing more when its animation ends.
    g.h->StepSeconds(3.f);
    EXPECT_EQ(DailyGame::Gold(), gold + 50);

    // The run's second match: no check at all.
    g.EndMatch();
    // Longer than the 0.55 s a check needs to open the panel or hand over, so silence here means
    // that no check ran.
    g.h->StepSeconds(1.5f);
    EXPECT_FALSE(g.PanelShown());
    EXPECT_EQ(DailyGame::HandOvers(), before + 1);
}

TEST(DailyBonus, TwoOkTapsInOneFramePayOnce) {
    DailyGame g;
    const int gold = DailyGame::Gold();
    g.EndMatch();
    g.h->StepSeconds(1.1f);
    ASSERT_TRUE(g.OkShown());
    // The handler is called directly, with no step between the calls, so the second one must be
    // turned away by state the first has already set and not by a later frame.
    g.dm().GetGiftDaily();
    g.dm().GetGiftDaily();
    EXPECT_EQ(DailyGame::Gold(), gold + 50);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 1);
    EXPECT_EQ(g.dm().dailyGifts, 1);
}

TEST(DailyBonus, ALaterRunOnTheSameDayHandsOverAfterHalfASecondWithoutAPanel) {
    DailyGame g;
    // Two gifts taken and today already stored: nothing is due, so the hand-over comes at the
    // point where the panel would otherwise have opened.
    DailyGame::Taken(2, g.today);
    const int before = DailyGame::HandOvers();
    g.EndMatch();
    g.h->StepSeconds(0.45f);
    EXPECT_EQ(DailyGame::HandOvers(), before);
    g.h->StepSeconds(0.1f);
    EXPECT_EQ(DailyGame::HandOvers(), before + 1);
    EXPECT_FALSE(g.PanelShown());
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 2);
}

TEST(DailyBonus, AfterTheFifthGiftTheFirstMatchStillHandsOver) {
    DailyGame g;
    // Three days have passed, so the date alone would allow a gift; the full count of five is what
    // holds it back, and the count must stay at 5.
    DailyGame::Taken(5, g.today.AddDays(-3));
    const int before = DailyGame::HandOvers();
    g.EndMatch();
    g.h->StepSeconds(0.6f);
    EXPECT_FALSE(g.PanelShown());
    EXPECT_EQ(DailyGame::HandOvers(), before + 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 5);
}

TEST(DailyBonus, TheHandOverOpensTheBlackListsCompletionWhenItsRunIsPassed) {
    DailyGame g;
    DailyGame::Taken(1, g.today);
    // A level one past endLv is the state that sends the hand-over to the completion panel. That
    // route logs its own line, which kHandOver does not match.
    GameController::instance->level = 12;
    GameController::instance->endLv = 11;
    g.EndMatch();
    g.h->StepSeconds(0.6f);
    EXPECT_TRUE(GameHarness::LogContains("daily bonus: hand-over to the black list's completion panel"));
}

// Calendar days between the stored day and today, whatever lies between them.
struct DayCase {
    const char* name;
    LocalDate last, today;
    // Gifts already taken before this run; a due gift raises the stored count to dayBefore + 1,
    // however many days were missed.
    int dayBefore;
    bool gift;
};

class DailyBonusDays : public ::testing::TestWithParam<DayCase> {};

TEST_P(DailyBonusDays, ANewCalendarDayStepsTheCalendarOnce) {
    const DayCase& c = GetParam();
    // The game's start on a fresh profile stores today as the last day, so the case's own last day
    // is written after construction.
    DailyGame g(c.today);
    DailyGame::Taken(c.dayBefore, c.last);
    const int gold = DailyGame::Gold();
    g.EndMatch();
    // Covers both half-second waits, so the panel and its OK button are ready when a gift is due.
    g.h->StepSeconds(1.1f);
    EXPECT_EQ(g.PanelShown(), c.gift);
    if (c.gift) {
        ASSERT_TRUE(g.h->Tap(kOk));
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), c.dayBefore + 1);
        EXPECT_EQ(LocalDate::ReadPref(G::lastOpenDay, {}), c.today);
        // The amount differs by day, so any gain will do. This holds because no case goes past the
        // fourth gift; the fifth pays a bow piece and leaves the coins alone.
        EXPECT_GT(DailyGame::Gold(), gold);
    } else {
        // The same day or the clock set back: nothing changes.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), c.dayBefore);
        EXPECT_EQ(LocalDate::ReadPref(G::lastOpenDay, {}), c.last);
        EXPECT_EQ(DailyGame::Gold(), gold);
    }
}

// Example: FiveDaysSkipped goes from 4 to 10 January with two gifts taken, and OK stores 3, not 8.
// In ClockSetBack the stored day is later than today, so the later date is kept and no gift is
// due.
INSTANTIATE_TEST_SUITE_P(
    Calendar, DailyBonusDays,
    ::testing::Values(DayCase{"NextDay", {2027, 1, 9}, {2027, 1, 10}, 1, true},
                      DayCase{"MonthEnd", {2027, 1, 31}, {2027, 2, 1}, 1, true},
                      DayCase{"LeapMonthEnd", {2028, 2, 28}, {2028, 2, 29}, 2, true},
                      DayCase{"YearEnd", {2026, 12, 31}, {2027, 1, 1}, 3, true},
                      // The nights the clocks go forward and back (an hour short or long) are days too.
                      DayCase{"ClockForward", {2027, 3, 27}, {2027, 3, 28}, 1, true},
                      DayCase{"ClockBack", {2027, 10, 30}, {2027, 10, 31}, 1, true},
                      DayCase{"FiveDaysSkipped", {2027, 1, 4}, {2027, 1, 10}, 2, true},
                      DayCase{"SameDay", {2027, 1, 10}, {2027, 1, 10}, 2, false},
                      DayCase{"ClockSetBack", {2027, 1, 11}, {2027, 1, 10}, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyBonus, SlotMarksOnTheThirdDay) {
    DailyGame g;
    DailyGame::Taken(2, g.today.AddDays(-1));
    g.EndMatch();
    g.h->StepSeconds(0.6f);
    ASSERT_TRUE(g.PanelShown());
    const DailyBonusManager& dm = g.dm();
    for (int i = 0; i < 5; ++i) {
        const size_t s = static_cast<size_t>(i);
        // With two gifts taken, slots 1 and 2 are ticked as past and slot 3 as today's; slots 4
        // and 5 stay clear. Today's slot alone has the selected colour.
        EXPECT_EQ(qv::IsShown(dm.check[s]), i < 3) << "slot " << i + 1;
        const qv::Color want = i == 2 ? dm.selectedColor : dm.defaultColor;
        const qv::Color got = dm.gift[s]->color;
        // Alpha is left out of the comparison, so a fade does not affect the result.
        EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << "slot " << i + 1;
    }
    // Authored coins: day 3 pays twice its base of 75.
    ASSERT_TRUE(g.h->StepUntil([&] { return g.OkShown(); }, 1.f));
    const int gold = DailyGame::Gold();
    ASSERT_TRUE(g.h->Tap(kOk));
    EXPECT_EQ(DailyGame::Gold(), gold + 150);
}

TEST(DailyBonus, TheFifthDayGivesAPieceOfTheBowShownNotCoins) {
    DailyGame g;
    DailyGame::Taken(4, g.today.AddDays(-1));
    g.EndMatch();
    g.h->StepSeconds(1.1f);
    ASSERT_TRUE(g.PanelShown());
    DailyBonusManager& dm = g.dm();
    EXPECT_TRUE(qv::IsShown(dm.check[4]));
    // The drawn number indexes bowUI directly, and entry 0 is outside the draw.
    EXPECT_GE(dm.rdBowDailyBonus, 1);
    EXPECT_LE(dm.rdBowDailyBonus, 5);
    EXPECT_EQ(dm.bowDailyBonus->children().size(), 1u) << "the bow is previewed";
    EXPECT_FALSE(qv::IsShown(dm.coinDailyBonus));
    UIManager* ui = UIManager::instance;
    // The profile stores the bow's ID and not its position in bowUI, so the drawn index is
    // translated before anything is compared.
    const int bow = ui->bowUI[static_cast<size_t>(dm.rdBowDailyBonus)]->ID;
    // Every entry in the stored list is one piece, so the same ID may occur several times.
    // Counting the entries, and not just finding one, shows that exactly one piece was added.
    const auto pieces = [&] {
        const std::vector<int> owned = PrefsArrayStore::GetIntArray(G::bowUnlocked);
        return std::count(owned.begin(), owned.end(), bow);
    };
    const long before = pieces();
    const int gold = DailyGame::Gold();
    ASSERT_TRUE(g.h->Tap(kOk));
    EXPECT_EQ(pieces(), before + 1);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 5);
    EXPECT_EQ(DailyGame::Gold(), gold);
    EXPECT_TRUE(qv::IsShown(ui->getNewWeaponPanel));
    EXPECT_EQ(ui->idCurrentBowUnlock, bow);
}

TEST(DailyBonus, ADamagedStoredDayOrDateIsLoggedAndReadSafely) {
    {
        // A date that does not read: no gift today, today stored, so tomorrow counts again.
        DailyGame g;
        DailyGame::Taken(1, g.today);
        // Replaces the valid date that Taken has just written, so the date is the one damaged
        // value in this profile.
        qv::PlayerPrefs::SetString(G::lastOpenDay, "Thursday");
        g.EndMatch();
        g.h->StepSeconds(0.6f);
        EXPECT_FALSE(g.PanelShown());
        EXPECT_TRUE(GameHarness::LogContains("\"LastOpenDay\" = \"Thursday\" is not a date"));
        EXPECT_EQ(qv::PlayerPrefs::GetString(G::lastOpenDay, ""), "2027-01-10 00:00:00");
        // Moves the game's clock on by a day without restarting it.
        g.today = g.today.AddDays(1);
        // Another match end in this run would not check again, so the manager's start is called
        // directly.
        g.dm().OnStart();
        g.h->StepSeconds(0.6f);
        EXPECT_TRUE(g.PanelShown());
    }
    {
        // "Day" below the calendar reads as no gift taken yet.
        DailyGame g;
        DailyGame::Taken(-3, g.today.AddDays(-1));
        g.EndMatch();
        g.h->StepSeconds(1.1f);
        ASSERT_TRUE(g.PanelShown());
        EXPECT_TRUE(GameHarness::LogContains("stored \"Day\" = -3 is outside 0 ... 5"));
        ASSERT_TRUE(g.h->Tap(kOk));
        // The damaged count was taken as 0 before the step, so the result is 1 and not -3 + 1 =
        // -2.
        EXPECT_EQ(qv::PlayerPrefs::GetInt(G::day, 0), 1);
    }
}

TEST(DailyBonus, TheGiftAndTheDayThatRecordsItReachTheProfileTogether) {
    // Covers both kinds of payment: after 0 gifts the next one is coins, after 4 it is a bow
    // piece.
    for (int taken : {0, 4}) {
        auto store = std::make_shared<GroupingStore>();
        // The recording store is installed by the profile callback, so the game already writes
        // through it when the match ends.
        DailyGame g(LocalDate{2027, 1, 10}, [store] { qv::PlayerPrefs::SetStore(store); });
        ASSERT_TRUE(g.h->started());
        // For the first gift the profile stays as the first start left it, because Taken would
        // also set the first-gift marker.
        if (taken > 0) DailyGame::Taken(taken, g.today.AddDays(-1));
        g.EndMatch();
        g.h->StepSeconds(1.1f);
        ASSERT_TRUE(g.h->Tap(kOk)) << taken;
        // The keys stored in one go with the day count. If the payment were in another group, a
        // kill between the two writes could keep the gift without its record, or the record
        // without its gift.
        const std::set<std::string> together = store->GroupOf(G::day);
        for (const char* key : {G::day, G::lastOpenDay, G::isFirstGetGift}) EXPECT_EQ(together.count(key), 1u) << key;
        if (taken == 0) {
            EXPECT_EQ(together.count(G::gold), 1u);
            EXPECT_EQ(together.count(G::maxGold), 1u);
        } else {
            EXPECT_EQ(together.count(G::bowUnlocked), 1u);
        }
        // The reward panel's count-up writes no coins of its own afterwards.
        const size_t after = store->groups.size();
        g.h->StepSeconds(4.f);
        // Looks just at the groups added since the payment was checked; a later write of the coin
        // key would mean the display also changes the balance.
        for (size_t i = after; i < store->groups.size(); ++i) EXPECT_EQ(store->groups[i].count(G::gold), 0u);
    }
}

}  // namespace
