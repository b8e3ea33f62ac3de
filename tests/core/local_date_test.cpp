/*
 * Exercises a calendar day without a time of day: its text form, its day arithmetic, the clock
 * behind Today and its storage as a preference. The cases compare whole values, so a wrong year,
 * month or day fails alike. Tests that call Today without setting a clock rely on it being
 * 2024-03-09 when the test body starts.
 */
#include "core/local_date.hpp"

#include "core_fixture.hpp"

namespace {

class LocalDateTest : public CoreTest {};

TEST_F(LocalDateTest, TextIsTheDateAtMidnightAndReadsBack) {
    LocalDate d{2024, 3, 9};
    EXPECT_EQ(d.ToText(), "2024-03-09 00:00:00");
    auto back = LocalDate::FromText(d.ToText());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    // The bare date form is accepted too. The braced date sits in parentheses because the macro
    // would otherwise split its arguments at the commas.
    EXPECT_EQ(LocalDate::FromText("1999-12-31"), (LocalDate{1999, 12, 31}));
    // Another time of day is still that day.
    EXPECT_EQ(LocalDate::FromText("2023-07-01 17:45:09"), (LocalDate{2023, 7, 1}));
}

TEST_F(LocalDateTest, RejectsTextsThatAreNotDates) {
    // Near misses that must be refused whole: a one-digit month, days and months that do not
    // exist, hour 24, absent seconds, a "T" separator and a trailing space.
    for (const char* bad : {"", "garbage", "2024-1-01 00:00:00", "2024-02-30 00:00:00", "2023-02-29",
                            "2024-13-01 00:00:00", "2024-03-09 24:00:00", "2024-03-09 00:00",
                            "2024-03-09T00:00:00", "2024-03-09 00:00:00 ", "03/09/2024 00:00:00"})
        EXPECT_FALSE(LocalDate::FromText(bad)) << bad;
    EXPECT_TRUE(LocalDate::FromText("2024-02-29 00:00:00"));
}

TEST_F(LocalDateTest, CountsWholeDaysEitherWay) {
    struct Case {
        LocalDate from, to;
        int days;
    };
    // Results are signed, to minus from. The last case spans one leap year and three common ones:
    // 366 + 3 * 365 = 1461.
    const Case cases[] = {
        {{2024, 3, 9}, {2024, 3, 9}, 0},    {{2024, 3, 9}, {2024, 3, 10}, 1},
        {{2024, 2, 28}, {2024, 3, 1}, 2},  // leap year
        {{2023, 2, 28}, {2023, 3, 1}, 1},   {{2023, 12, 31}, {2024, 1, 1}, 1},
        {{2024, 3, 9}, {2024, 3, 4}, -5},  // clock set back
        {{2020, 1, 1}, {2024, 1, 1}, 1461},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalDate::DaysBetween(c.from, c.to), c.days) << c.from.ToText();
    EXPECT_EQ((LocalDate{2024, 2, 28}).AddDays(2), (LocalDate{2024, 3, 1}));
    EXPECT_EQ((LocalDate{2024, 1, 1}).AddDays(-1), (LocalDate{2023, 12, 31}));
}

TEST_F(LocalDateTest, TodayComesFromTheReplaceableClock) {
    EXPECT_EQ(LocalDate::Today(), (LocalDate{2024, 3, 9}));
    LocalDate::SetClock([] { return LocalDate{2025, 1, 2}; });
    EXPECT_EQ(LocalDate::Today(), (LocalDate{2025, 1, 2}));
    // A null clock brings back the system date.
    LocalDate::SetClock(nullptr);
    EXPECT_EQ(LocalDate::Today(), LocalDate::SystemToday());
    EXPECT_TRUE(LocalDate::SystemToday().IsValid());
}

TEST_F(LocalDateTest, StoredDateThatDoesNotParseReadsAsTheDefault) {
    LocalDate::WritePref("LastOpenDay", {2024, 3, 1});
    EXPECT_EQ(LocalDate::ReadPref("LastOpenDay", LocalDate::Today()), (LocalDate{2024, 3, 1}));
    EXPECT_TRUE(qv::Log::Lines().empty());

    qv::PlayerPrefs::SetString("LastOpenDayMission", "yesterday-ish");
    // Forgets the write made by SetString, so the check below sees only what ReadPref does: the
    // unreadable text must stay as it was.
    store->writes.clear();
    EXPECT_EQ(LocalDate::ReadPref("LastOpenDayMission", LocalDate::Today()), (LocalDate{2024, 3, 9}));
    EXPECT_TRUE(qv::Log::Contains("LastOpenDayMission"));
    EXPECT_EQ(qv::PlayerPrefs::GetString("LastOpenDayMission"), "yesterday-ish");
    EXPECT_TRUE(store->writes.empty());

    // A missing key reads as the default without a complaint.
    qv::Log::Clear();
    EXPECT_EQ(LocalDate::ReadPref("LastOpenDayNoel", {2000, 1, 1}), (LocalDate{2000, 1, 1}));
    EXPECT_TRUE(qv::Log::Lines().empty());
}

}  // namespace
