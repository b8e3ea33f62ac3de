#pragma once
// Calendar days of the profile ("LastOpenDay", "LastOpenDayMission", "LastOpenDayNoel"): a local
// date at midnight, stored as "YYYY-MM-DD 00:00:00". Today's date comes from one replaceable
// clock, so tests and the daily features can set the day.
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    auto operator<=>(const LocalDate&) const = default;

    // "2024-03-09 00:00:00".
    std::string ToText() const;
    // Reads that form (the time part, when present, must be a valid time and is ignored); also
    // a bare "YYYY-MM-DD". Null for anything else or an impossible date.
    static std::optional<LocalDate> FromText(std::string_view text);
    bool IsValid() const;

    // Whole days from `from` to `to` (negative when `to` is earlier).
    static int DaysBetween(const LocalDate& from, const LocalDate& to);
    LocalDate AddDays(int days) const;

    // Today, local time, from the current clock.
    static LocalDate Today();
    // Replaces the clock (null restores the system's local date).
    static void SetClock(std::function<LocalDate()> clock);
    static LocalDate SystemToday();

    // The date stored under `key`. A value that does not parse reads as `fallback`, with a log
    // line; the stored value is left alone.
    static LocalDate ReadPref(const std::string& key, const LocalDate& fallback);
    static void WritePref(const std::string& key, const LocalDate& date);
};
