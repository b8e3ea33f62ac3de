#pragma once
// The game's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
    std::string ads;  // instant | video | no-fill
    bool memoryProfile = false;  // the harness: an in-memory profile, nothing on disk

    // Parses argv. On a bad option returns nullopt and fills `error`.
    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
};
