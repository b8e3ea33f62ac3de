#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/local_date.hpp"

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    std::optional<bool> fullscreen;  // unset: windowed unless the profile says otherwise
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string profileDir;
    bool autoplay = false;
    int levels = 0;
    bool twoPlayer = false;
    double seconds = 0;  // 0: run until quit
    std::string reportFile;
    std::string screenshotFile;
    double screenshotAfter = 0;
    bool screenshotAfterGiven = false;
    std::string ads;  // instant | video | no-fill
    std::string settingsFile;  // merged over content/settings.json
    bool memoryProfile = false;  // the harness: an in-memory profile, nothing on disk
    std::optional<LocalDate> date;  // --date: the calendar day the run takes as today

    // Parses argv. On a bad option returns nullopt and fills `error`.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};

// The one reader of the command line's numbers. Plain decimal only ("12", "0.5", "1e3"): no
// sign, no spaces, no hex, no inf or nan, so every option reads a number the same way.
namespace CommandLineNumbers {
std::optional<uint64_t> Whole(const std::string& text);
std::optional<double> Decimal(const std::string& text);
}  // namespace CommandLineNumbers
