// The timed gift: its arithmetic on its own, then the timer, countdown and claim on the menu.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "frontend/main_menu_scene.hpp"
#include "engine/anim/skeleton_animation.hpp"
#include "frontend/time_gift_rules.hpp"

namespace {

TEST(TimeGiftRules, IntervalsStepUpToTwentyAndStayThere) {
    struct Case {
        int from, to;
    } cases[] = {{5, 10}, {10, 15}, {15, 20}, {20, 20}, {7, 20}, {0, 20}, {-3, 20}, {100, 20}};
    for (const auto& c : cases) EXPECT_EQ(TimeGiftRules::NextInterval(c.from), c.to) << "from " << c.from;

    int t = TimeGiftRules::kFirstInterval;
    std::vector<int> seen{t};
    for (int i = 0; i < 4; ++i) seen.push_back(t = TimeGiftRules::NextInterval(t));
    EXPECT_EQ(seen, (std::vector<int>{5, 10, 15, 20, 20}));
}

TEST(TimeGiftRules, SecondsLeftRoundsTheElapsedTimeUp) {
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, 0.f), 300);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, 0.02f), 299);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, 1.f), 299);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, 299.f), 1);
    // 299.2 s rounds up to 300: the gift is ready.
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, 299.2f), 0);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(20, 310.5f), 889);
    EXPECT_LT(TimeGiftRules::SecondsLeft(5, 1e9f), 0);
    // Stored values no build writes stay in range instead of overflowing.
    EXPECT_EQ(TimeGiftRules::SecondsLeft(INT_MAX, 0.f), INT_MAX);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(INT_MIN, 0.f), INT_MIN);
    EXPECT_EQ(TimeGiftRules::SecondsLeft(5, std::numeric_limits<float>::quiet_NaN()), 300);
}

TEST(TimeGiftRules, CountdownTextsAreTwoDigitPairs) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{300, "05 00"}, {299, "04 59"}, {245, "04 05"}, {61, "01 01"}, {60, "01 00"}, {9, "00 09"},
                 {1, "00 01"},   {0, "00 00"},   {-4, "00 00"},  {599, "09 59"}, {600, "10 00"}, {750, "12 30"},
                 {1200, "20 00"}};
    for (const auto& c : cases) EXPECT_EQ(TimeGiftRules::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST(TimeGiftRules, StoredTimerThatCannotCountStartsAgain) {
    bool corrected = false;
    EXPECT_FLOAT_EQ(TimeGiftRules::UsableElapsed(12.5f, corrected), 12.5f);
    EXPECT_FALSE(corrected);
    EXPECT_FLOAT_EQ(TimeGiftRules::UsableElapsed(std::numeric_limits<float>::quiet_NaN(), corrected), 0.f);
    EXPECT_TRUE(corrected);
    EXPECT_FLOAT_EQ(TimeGiftRules::UsableElapsed(std::numeric_limits<float>::infinity(), corrected), 0.f);
    EXPECT_TRUE(corrected);
    EXPECT_FLOAT_EQ(TimeGiftRules::UsableElapsed(-1.f, corrected), 0.f);
    EXPECT_TRUE(corrected);
}

TEST(TimeGiftRules, RewardIsAnEvenAmountFromSixtyToNinetyEight) {
    EXPECT_EQ(TimeGiftRules::RewardAmount(TimeGiftRules::kDrawMin), 60);
    EXPECT_EQ(TimeGiftRules::RewardAmount(TimeGiftRules::kDrawEnd - 1), 98);
    EXPECT_TRUE(TimeGiftRules::IsKnownInterval(15));
    EXPECT_FALSE(TimeGiftRules::IsKnownInterval(7));
}

}  // namespace

// ---------------------------------------------------------------- on the menu

namespace {

std::string GiftText(const MenuScene& m) { return m.ui->timeGiftTxt ? m.ui->timeGiftTxt->text : "<none>"; }
float StoredTimer() { return qv::PlayerPrefs::GetFloat(GamePlayVariable::timeGift, -1.f); }
bool GiftTakesTouches(const MenuScene& m) { return m.ui->giftMainPanel && m.ui->giftMainPanel->raycastTarget(); }

// Claims the ready gift by tapping it: the coins are stored at the tap, the reward panel shows
// them and its end leaves the balance as the tap stored it.
int ClaimByTap(MenuScene& m) {
    const int before = m.gc->gold;
    m.Tap(MenuScene::Main("Gift/giftMainPanel"));
    EXPECT_TRUE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()));
    const int stored = qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0);
    m.StepUntil([&] { return !MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()); }, 10.f);
    EXPECT_EQ(m.gc->gold, stored) << "the panel's end credits nothing more";
    return stored - before;
}

TEST(TimeGiftOnMenu, FirstCountdownStartsAtFiveMinutesAndOpensAfterThreeHundredSeconds) {
    MenuScene m;
    // The "ready" glow behind the gift shows only when it can be taken.
    auto rays = [&m] { return UIManager::IsShown(m.ui->raysGiftMainPanel); };
    ASSERT_TRUE(m.ui->raysGiftMainPanel);
    EXPECT_EQ(GiftText(m), "05 00");
    EXPECT_EQ(m.ui->stateGift, 0);
    EXPECT_FALSE(GiftTakesTouches(m));
    EXPECT_FALSE(rays());

    m.FixedSteps(1);
    EXPECT_EQ(GiftText(m), "04 59");
    EXPECT_NEAR(StoredTimer(), 0.02f, 1e-6f);
    // Stored after every step, so a restart resumes it.
    m.FixedSteps(49);
    EXPECT_NEAR(StoredTimer(), 1.f, 1e-4f);
    EXPECT_EQ(GiftText(m), "04 59");
    m.FixedSteps(1);
    EXPECT_EQ(GiftText(m), "04 58");

    // The elapsed time is rounded up, so the last second shows until 299 s have passed and the
    // gift opens on the step after that, well within 300 s of play.
    m.FixedSteps(14950 - 51);
    EXPECT_NEAR(StoredTimer(), 299.f, 0.02f);
    EXPECT_EQ(GiftText(m), "00 01");
    EXPECT_EQ(m.ui->stateGift, 0);
    EXPECT_FALSE(rays());
    m.FixedSteps(1);
    EXPECT_EQ(GiftText(m), "00 00");
    EXPECT_EQ(m.ui->stateGift, 1);
    EXPECT_TRUE(GiftTakesTouches(m));
    EXPECT_TRUE(rays());
}

TEST(TimeGiftOnMenu, StoredTimerOf299Point2SecondsIsReadyAtOnce) {
    MenuScene::Setup s;
    s.profile = [] { qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, 299.2f); };
    MenuScene m(s);
    EXPECT_EQ(GiftText(m), "00 00");
    EXPECT_EQ(m.ui->timeGiftCur, 0);
    EXPECT_EQ(m.ui->stateGift, 1);
    EXPECT_TRUE(GiftTakesTouches(m));
    ASSERT_TRUE(m.ui->giftAnim.get());
    auto track = m.ui->giftAnim->state().GetCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->name, "open");
}

TEST(TimeGiftOnMenu, ClaimsPayAndStepTheIntervalFiveTenFifteenTwentyTwenty) {
    MenuScene m;
    std::vector<int> intervals{m.ui->timeGift};
    for (int claim = 0; claim < 4; ++claim) {
        // Make the gift ready whatever the interval is.
        qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, static_cast<float>(m.ui->timeGift * 60));
        m.FixedSteps(1);
        ASSERT_EQ(m.ui->stateGift, 1) << "claim " << claim;
        const int paid = ClaimByTap(m);
        EXPECT_GE(paid, 60);
        EXPECT_LE(paid, 98);
        EXPECT_EQ(paid % 2, 0);
        intervals.push_back(m.ui->timeGift);
        EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::timeOfGift, 0), m.ui->timeGift);
        // The timer restarts (the steps since the claim have counted on from zero).
        EXPECT_LT(StoredTimer(), 15.f);
        EXPECT_EQ(m.ui->stateGift, 0);
    }
    EXPECT_EQ(intervals, (std::vector<int>{5, 10, 15, 20, 20}));
    // The next countdown runs from the new interval.
    qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, 0.f);
    m.FixedSteps(1);
    EXPECT_EQ(GiftText(m), "19 59");
}

// Two taps in one frame and then a kill while the reward panel plays: the coins, the next
// interval and the restarted timer are all stored, once.
TEST(TimeGiftOnMenu, AKillMidAnimationKeepsTheGiftPaidOnceAndWaitingAgain) {
    MenuScene::Setup s;
    s.gold = 10;
    s.profile = [] { qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, 300.f); };
    MenuScene m(s);
    ASSERT_EQ(m.ui->stateGift, 1);
    m.ui->PressedGiftBtnMainPanel();
    m.ui->PressedGiftBtnMainPanel();
    const std::string shownAmount = m.ui->goldAddEffectGoldGift->text;
    m.Step(30);
    ASSERT_TRUE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get())) << "still animating";
    m.scene.reset();
    const int paid = qv::PlayerPrefs::GetInt(GamePlayVariable::gold, 0) - 10;
    EXPECT_GE(paid, 60);
    EXPECT_LE(paid, 98);
    EXPECT_EQ(shownAmount, "+" + std::to_string(paid)) << "one gift, the one the panel shows";
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::timeOfGift, 0), 10);
    EXPECT_LT(StoredTimer(), 1.f) << "counting again from zero since the tap";
}

TEST(TimeGiftOnMenu, AnUnusualStoredIntervalRunsAsStoredThenBecomesTwenty) {
    MenuScene::Setup s;
    s.profile = [] { qv::PlayerPrefs::SetInt(GamePlayVariable::timeOfGift, 7); };
    MenuScene m(s);
    EXPECT_TRUE(qv::Log::Contains("TimeOfGift"));
    EXPECT_EQ(GiftText(m), "07 00");
    qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, 420.f);
    m.FixedSteps(1);
    ASSERT_EQ(m.ui->stateGift, 1);
    ClaimByTap(m);
    EXPECT_EQ(m.ui->timeGift, 20);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(GamePlayVariable::timeOfGift, 0), 20);
}

TEST(TimeGiftOnMenu, AWaitingGiftCannotBeTakenAndTheTimerKeepsCountingInAMatch) {
    MenuScene m;
    m.FixedSteps(10);
    m.Tap(MenuScene::Main("Gift/giftMainPanel"));
    EXPECT_FALSE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()));
    m.ui->PressedGiftBtnMainPanel();
    EXPECT_FALSE(MenuScene::Shown(m.ui->EffectGoldGiftPanel.get()));
    EXPECT_EQ(m.ui->timeGift, 5);

    // In a match the timer counts on; the countdown and the button wait for the menu.
    m.Tap(MenuScene::Main("Modes/modeCampain"));
    const std::string shown = GiftText(m);
    const float before = StoredTimer();
    m.FixedSteps(15000);
    EXPECT_GT(StoredTimer(), before + 299.f);
    EXPECT_EQ(GiftText(m), shown);
    EXPECT_EQ(m.ui->stateGift, 0);
    UIManager::SetShown(m.ui->mainPanel, true);
    m.FixedSteps(1);
    EXPECT_EQ(GiftText(m), "00 00");
    EXPECT_EQ(m.ui->stateGift, 1);
}

TEST(TimeGiftOnMenu, AStoredTimerThatIsNotANumberStartsAgain) {
    MenuScene::Setup s;
    s.profile = [] { qv::PlayerPrefs::SetFloat(GamePlayVariable::timeGift, std::numeric_limits<float>::quiet_NaN()); };
    MenuScene m(s);
    m.FixedSteps(1);
    EXPECT_TRUE(qv::Log::Contains("TimeGift"));
    EXPECT_NEAR(StoredTimer(), 0.02f, 1e-6f);
    EXPECT_EQ(GiftText(m), "04 59");
}

}  // namespace
