// Cost of one profile write on the game's thread (SQLite store, write-through, background
// checkpoints). Each Set is timed on its own; the counters give the median, the 99th
// percentile and the worst case in microseconds. Goal: p99 <= 50 us, nothing over 1 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct TempProfile {
    fs::path folder;
    TempProfile() {
        std::string pattern = (fs::temp_directory_path() / "quiver-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
    }
    ~TempProfile() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    std::string file() const { return (folder / "profile.db").string(); }
};

void Report(benchmark::State& state, std::vector<double>& us, long long largestWal) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * double(us.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = us.back();
    state.counters["over_1ms"] = static_cast<double>(std::count_if(us.begin(), us.end(), [](double v) { return v > 1000.0; }));
    state.counters["wal_max_kB"] = static_cast<double>(largestWal) / 1024.0;
}

long long WalSize(const std::string& db) {
    std::error_code ec;
    auto size = fs::file_size(db + "-wal", ec);
    return ec ? 0 : static_cast<long long>(size);
}

// Back-to-back writes: the worst case for the checkpointer, which must cut the log while the
// game keeps writing.
void BM_SetInt(benchmark::State& state) {
    TempProfile tmp;
    auto store = qv::OpenSqliteStore(tmp.file());
    if (!store) {
        state.SkipWithError("cannot open the profile");
        return;
    }
    qv::PlayerPrefs::SetStore(store);
    std::vector<double> us;
    us.reserve(200000);
    long long largestWal = 0;
    int i = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        qv::PlayerPrefs::SetInt("Gold", i);
        auto t1 = Clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
        if (++i % 256 == 0) largestWal = std::max(largestWal, WalSize(tmp.file()));
    }
    Report(state, us, largestWal);
    qv::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_SetInt)->UseManualTime()->Iterations(50000)->Unit(benchmark::kMicrosecond);

// As the menu's gift timer writes: a float every frame-ish, with time between writes for the
// background thread to run.
void BM_SetFloat_Paced(benchmark::State& state) {
    TempProfile tmp;
    auto store = qv::OpenSqliteStore(tmp.file());
    if (!store) {
        state.SkipWithError("cannot open the profile");
        return;
    }
    qv::PlayerPrefs::SetStore(store);
    std::vector<double> us;
    long long largestWal = 0;
    int i = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        qv::PlayerPrefs::SetFloat("TimeGift", float(i) * 0.02f);
        auto t1 = Clock::now();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
        if (++i % 64 == 0) largestWal = std::max(largestWal, WalSize(tmp.file()));
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Report(state, us, largestWal);
    qv::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_SetFloat_Paced)->UseManualTime()->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
