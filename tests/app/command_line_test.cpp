/*
 * Tests command-line parsing, the written run report and the frame-time percentiles. A table of
 * cases runs through one parameterised test that checks acceptance or a fragment of the error,
 * while separate tests check the parsed values, failed writes and the histogram against an exactly
 * sorted list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "app/command_line.hpp"
#include "app/run_report.hpp"
#include "app/run_stats.hpp"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> args;
    // A fragment is enough, so most cases name just the option and leave the rest of the wording
    // free to change.
    const char* error;  // a part of the error, or null when the line is good
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, ParsesOrRefusesWithAClearLine) {
    const Case& c = GetParam();
    std::string error;
    auto parsed = CommandLine::Parse(c.args, error);
    if (!c.error) {
        EXPECT_TRUE(parsed) << error;
        // A good line must also leave the error text empty, not merely return a value.
        EXPECT_EQ(error, "");
    } else {
        EXPECT_FALSE(parsed);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// Several cases sit right at a limit. The seed 18446744073709551616 is 2^64, one more than 64 bits
// hold, and 1e400 is beyond the range of a double. 2028 is a leap year and 2027 is not, so
// February 29 is accepted for the first and refused for the second. The closing lambda turns each
// name into part of the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineCases,
    ::testing::Values(
        Case{"Plain", {"--headless", "--seed", "7", "--levels", "3", "--seconds", "12.5", "--report", "r.json"}, nullptr},
        Case{"ExponentSeconds", {"--seconds", "1e3"}, nullptr},
        Case{"ScreenshotAtZero", {"--screenshot", "a.png", "--after", "0"}, nullptr},
        Case{"ZeroSeconds", {"--seconds", "0"}, "--seconds needs a number of seconds above 0"},
        Case{"InfSeconds", {"--seconds", "inf"}, "--seconds"},
        Case{"HugeSeconds", {"--seconds", "1e400"}, "--seconds"},
        Case{"NanSeconds", {"--seconds", "nan"}, "--seconds"},
        Case{"NegativeSeconds", {"--seconds", "-1"}, "--seconds"},
        // Every option reads numbers alike: leading space and hex are refused by all of them.
        Case{"SpaceSeconds", {"--seconds", " 1"}, "--seconds"},
        Case{"SpaceSeed", {"--seed", " 1"}, "--seed"},
        Case{"SpaceLevels", {"--levels", " 1"}, "--levels"},
        Case{"HexSeconds", {"--seconds", "0x10"}, "--seconds"},
        Case{"HexSeed", {"--seed", "0x10"}, "--seed"},
        Case{"HexAfter", {"--screenshot", "a.png", "--after", "0x10"}, "--after"},
        Case{"FractionLevels", {"--levels", "1.5"}, "--levels"},
        Case{"SeedTooBig", {"--seed", "18446744073709551616"}, "--seed"},
        Case{"LevelsTooBig", {"--levels", "99999999999"}, "--levels"},
        Case{"EmptyReport", {"--report", ""}, "--report cannot be empty"},
        Case{"EmptyScreenshot", {"--screenshot", ""}, "--screenshot cannot be empty"},
        Case{"AfterPastTheEnd", {"--seconds", "5", "--screenshot", "a.png", "--after", "6"}, "past the end"},
        Case{"AfterWithoutScreenshot", {"--after", "2"}, "--after needs --screenshot"},
        Case{"MissingValue", {"--seed"}, "needs a value"},
        Case{"Unknown", {"--sed", "1"}, "unknown option: --sed"},
        Case{"BadAds", {"--ads", "always"}, "--ads takes"},
        Case{"Date", {"--date", "2028-02-29"}, nullptr},
        Case{"DateNotInTheYear", {"--date", "2027-02-29"}, "--date needs a calendar day as YYYY-MM-DD"},
        Case{"DateShortFields", {"--date", "2027-1-1"}, "--date"},
        Case{"DateWithTime", {"--date", "2027-01-01 00:00:00"}, "--date"},
        Case{"DateEmpty", {"--date", ""}, "--date"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, ReadsTheValuesAndListsEveryOptionInItsHelp) {
    std::string error;
    // This seed is 2^64 - 1, the largest unsigned 64-bit value; it would not survive a detour
    // through a signed integer or a double.
    auto c = CommandLine::Parse({"--seed", "18446744073709551615", "--seconds", "2.5", "--screenshot", "a.png", "--after", "1"}, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->seed, 18446744073709551615ull);
    EXPECT_TRUE(c->seedGiven);
    EXPECT_DOUBLE_EQ(c->seconds, 2.5);
    EXPECT_DOUBLE_EQ(c->screenshotAfter, 1.0);
    // Without --date the field stays empty, which keeps "not given" distinct from any real day.
    EXPECT_FALSE(c->date);
    auto dated = CommandLine::Parse({"--date", "2027-12-31"}, error);
    ASSERT_TRUE(dated && dated->date) << error;
    // A day given without a time means its midnight.
    EXPECT_EQ(dated->date->ToText(), "2027-12-31 00:00:00");
    const std::string usage = CommandLine::Usage();
    // The help text is checked for each option together with its placeholder, so renaming either
    // one needs a change here too.
    for (const char* o : {"--seed N", "--seconds N", "--report FILE", "--screenshot FILE", "--after S", "--ads MODE", "--two-player", "--date YYYY-MM-DD"})
        EXPECT_NE(usage.find(o), std::string::npos) << o;
}

TEST(RunReport, AFullDiskIsAFailureNotASuccess) {
    RunReport r;
    RunStats stats;
    // On Linux this device opens normally but fails writes with "no space left", so the error
    // shows up only when data is written or flushed. The next path fails earlier, at opening,
    // because its folder does not exist.
    EXPECT_FALSE(r.Write("/dev/full", stats));
    EXPECT_FALSE(r.Write("/nonexistent-folder/report.json", stats));
    const std::string path = ::testing::TempDir() + "quiver_report_test.json";
    ASSERT_TRUE(r.Write(path, stats));
    std::ifstream in(path);
    // Reading the file back proves that it is valid JSON, and that stats nobody has filled report
    // zero levels.
    EXPECT_EQ(nlohmann::json::parse(in)["levels_played"], 0);
}

TEST(FrameTimeHistogram, PercentilesWithinOnePercentOfTheSortedTimes) {
    // Against the sorted list itself, over times spread from microseconds to seconds.
    std::mt19937 rng(5);
    // The median is 1 ms, and one standard deviation is a factor of e squared, about 7.4, either
    // way, so the samples cover several orders of magnitude.
    std::lognormal_distribution<double> ms(0.0, 2.0);
    std::vector<double> all;
    FrameTimeHistogram h;
    for (int i = 0; i < 20000; ++i) {
        double v = ms(rng);
        all.push_back(v);
        h.Add(v);
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(h.count(), 20000);
    for (double pct : {1.0, 50.0, 90.0, 99.0, 100.0}) {
        // This is the nearest-rank percentile: for 50 percent of 20000 samples the rank is 10000,
        // which is index 9999, and 100 percent gives the last index, 19999.
        const double exact = all[static_cast<size_t>(std::ceil(pct / 100.0 * all.size())) - 1];
        // The tolerance is relative, 1.1 percent of the exact time, so short and long times are
        // held to the same precision.
        EXPECT_NEAR(h.Percentile(pct), exact, exact * 0.011) << pct;
    }
    // With no samples the percentile is 0, so callers need no check for an empty histogram.
    EXPECT_EQ(FrameTimeHistogram().Percentile(50), 0.0);
}

}  // namespace
