#include "app/command_line.hpp"

#include <charconv>
#include <cstdlib>

namespace {
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && out >= 0;
}
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string CommandLine::Usage() {
    return "usage: quiver [options]\n"
           "  --help                 show this help\n"
           "  --version              print the version\n"
           "  --headless             no window and no sound; frames run as fast as possible\n"
           "  --windowed             play in a window\n"
           "  --fullscreen           play full screen (F11 toggles)\n"
           "  --seed N               seed of the game's random numbers\n"
           "  --profile DIR          keep the profile and written files in DIR\n"
           "  --autoplay             the computer plays the player's side from the main menu\n"
           "  --levels N             with --autoplay: play N campaign levels, then quit\n"
           "  --two-player           with --autoplay: play a two-player match (both sides)\n"
           "  --seconds N            run N seconds of game time, then quit\n"
           "  --report FILE          write a JSON summary of the run to FILE\n"
           "  --screenshot FILE      write a PNG of the frame drawn after --after seconds\n"
           "  --after S              game seconds before the screenshot (default 0)\n"
           "  --ads MODE             rewarded videos: instant, video or no-fill\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--windowed") {
            c.fullscreen = false;
        } else if (a == "--fullscreen") {
            c.fullscreen = true;
        } else if (a == "--autoplay") {
            c.autoplay = true;
        } else if (a == "--two-player") {
            c.twoPlayer = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ParseWhole(v, c.seed)) {
                error = "--seed needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
            c.seedGiven = true;
        } else if (a == "--profile") {
            if (!value(c.profileDir)) return std::nullopt;
        } else if (a == "--levels") {
            if (!value(v)) return std::nullopt;
            if (!ParseWhole(v, c.levels) || c.levels < 0) {
                error = "--levels needs a whole number, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, c.seconds)) {
                error = "--seconds needs a number of seconds, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--report") {
            if (!value(c.reportFile)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(c.screenshotFile)) return std::nullopt;
        } else if (a == "--after") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, c.screenshotAfter)) {
                error = "--after needs a number of seconds, not \"" + v + "\"";
                return std::nullopt;
            }
        } else if (a == "--ads") {
            if (!value(c.ads)) return std::nullopt;
            if (c.ads != "instant" && c.ads != "video" && c.ads != "no-fill") {
                error = "--ads takes instant, video or no-fill, not \"" + c.ads + "\"";
                return std::nullopt;
            }
        } else {
            error = "unknown option: " + a;
            return std::nullopt;
        }
    }
    return c;
}
