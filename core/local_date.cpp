/*
 * Converts calendar days between numbers, text and preference values, and does day arithmetic on
 * them. Text passes a strict fixed-position parse and then a calendar check, so a parsed date is a
 * day that exists. Today asks a process-wide clock function when one is set, and the system's
 * local time otherwise.
 */
#include "core/local_date.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"

namespace {
std::function<LocalDate()>& Clock() {
    // Built on first use, so the clock can be reached during static initialisation too. It is
    // returned by reference because SetClock assigns through it.
    static std::function<LocalDate()> clock;
    return clock;
}

std::chrono::sys_days ToDays(const LocalDate& d) {
    // Expects a valid date. Counting in days lets chrono deal with month lengths and leap years.
    return std::chrono::sys_days{std::chrono::year{d.year} / std::chrono::month{unsigned(d.month)} /
                                 std::chrono::day{unsigned(d.day)}};
}

// Exactly `count` decimal digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t count, int& out) {
    // Checked before any character is read, so short text fails cleanly; out is written only on
    // success.
    if (pos + count > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
}  // namespace

bool LocalDate::IsValid() const {
    // The range test comes before the casts because chrono's month and day are only sure to hold
    // values up to 255.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{unsigned(month)},
                                       std::chrono::day{unsigned(day)}}
        .ok();
}

std::string LocalDate::ToText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", year, month, day);
    return buf;
}

std::optional<LocalDate> LocalDate::FromText(std::string_view text) {
    LocalDate d;
    // The order matters: the length test stands before text[4] and text[7] are read.
    if (!Digits(text, 0, 4, d.year) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, d.month) ||
        text[7] != '-' || !Digits(text, 8, 2, d.day))
        return std::nullopt;
    if (text.size() != 10) {
        int h = 0, m = 0, s = 0;
        if (text.size() != 19 || text[10] != ' ' || !Digits(text, 11, 2, h) || text[13] != ':' ||
            !Digits(text, 14, 2, m) || text[16] != ':' || !Digits(text, 17, 2, s) || h > 23 || m > 59 ||
            s > 59)
            return std::nullopt;
    }
    // Digits alone would accept "2023-02-29"; this check refuses it.
    if (!d.IsValid()) return std::nullopt;
    return d;
}

int LocalDate::DaysBetween(const LocalDate& from, const LocalDate& to) {
    // From 2024-02-28 to 2024-03-01 is 2, because of the leap day.
    return static_cast<int>((ToDays(to) - ToDays(from)).count());
}

LocalDate LocalDate::AddDays(int days) const {
    // Negative counts go back in time; 2024-12-31 plus 1 becomes 2025-01-01.
    std::chrono::year_month_day ymd{ToDays(*this) + std::chrono::days{days}};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

LocalDate LocalDate::SystemToday() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalDate LocalDate::Today() {
    return Clock() ? Clock()() : SystemToday();
}

void LocalDate::SetClock(std::function<LocalDate()> clock) {
    Clock() = std::move(clock);
}

LocalDate LocalDate::ReadPref(const std::string& key, const LocalDate& fallback) {
    std::string text = qv::PlayerPrefs::GetString(key, fallback.ToText());
    if (auto d = FromText(text)) return *d;
    qv::Log::Warning("date under " + key + " does not read as a date (\"" + text + "\"); using " +
                     fallback.ToText());
    return fallback;
}

void LocalDate::WritePref(const std::string& key, const LocalDate& date) {
    qv::PlayerPrefs::SetString(key, date.ToText());
}
