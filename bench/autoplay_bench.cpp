// Headless autoplay against the clock: the whole game (loading, menus' panels, five campaign
// levels played through injected touches) as `quiver --headless --autoplay --levels 5` runs it.
// Goal: at least 1000 times real time (wall seconds <= game seconds / 1000). The figures are the
// counters "x_realtime" (game seconds per wall second, start-up included) and "frame_us" (wall
// microseconds per frame once the game scene runs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "app/autoplay_player.hpp"
#include "app/command_line.hpp"
#include "app/game_app.hpp"
#include "app/run_report.hpp"
#include "app/run_stats.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace {

void BM_AutoplayFiveLevels(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    qv::Log::SetEcho(false);
    double sim = 0.0, wall = 0.0, frameUs = 0.0;
    int played = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        CommandLine cl;
        cl.headless = true;
        cl.seed = 7;
        cl.seedGiven = true;
        cl.memoryProfile = true;
        cl.autoplay = true;
        cl.levels = 5;
        RunStats stats;
        stats.MarkProcessStart();
        GameApp app(cl, stats);
        app.onServicesReady = [] { AutoplayPlayer::PrepareProfile(); };
        if (!app.Init()) {
            state.SkipWithError("the game did not start headless");
            return;
        }
        AutoplayPlayer::Settings s;
        s.levels = 5;
        AutoplayPlayer autoplay(s);
        Clock::time_point playStart{};
        long playFrames = 0;
        while (!autoplay.done() && qv::Time::time < 3000.f) {
            autoplay.BeforeFrame();
            if (!app.Step()) break;
            if (app.inGameScene()) {
                if (playFrames == 0) playStart = Clock::now();
                ++playFrames;
            }
        }
        const auto end = Clock::now();
        RunReport r;
        autoplay.Fill(r, app.scene());
        app.Shutdown();
        sim = r.simSeconds;
        played = r.levelsPlayed;
        wall = std::chrono::duration<double>(end - start).count();
        frameUs = playFrames > 0 ? std::chrono::duration<double, std::micro>(end - playStart).count() / playFrames : 0.0;
    }
    state.counters["levels"] = played;
    state.counters["sim_s"] = sim;
    state.counters["wall_s"] = wall;
    state.counters["x_realtime"] = wall > 0 ? sim / wall : 0.0;
    state.counters["frame_us"] = frameUs;
}
BENCHMARK(BM_AutoplayFiveLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
