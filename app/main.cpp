/*
 * Turns the command line into one run: a parse error returns 2, help and version print and return
 * 0, and otherwise the exit code is what Run returns.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/game_app.hpp"
#include "app/run_stats.hpp"

int main(int argc, char** argv) {
    RunStats stats;
    // Marked before parsing, so the start-up time includes it.
    stats.MarkProcessStart();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = CommandLine::Parse(args, error);
    if (!options) {
        std::fprintf(stderr, "quiver: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("quiver %s\n", QUIVER_VERSION);
        return 0;
    }
    GameApp app(*options, stats);
    return app.Run();
}
