// The timed gift: its arithmetic on its own, then the timer, countdown and claim on the menu.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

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
