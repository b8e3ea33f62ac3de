// Cost of one profile write on the game's thread, beside its floors measured in the same run:
//   BM_RawSqliteWrite   a plain SQLite upsert, autocommit, WAL, synchronous=NORMAL, SQLite's own
//                       checkpoints: what writing straight to the file costs.
//   BM_SetInt           the store's Set, back to back (the writer thread commits behind it).
//   BM_EmptyLoop        the same timing loop with nothing in it: the machine's own pauses.
//   BM_SetFloat_Paced   the menu's gift timer: a Set every half millisecond.
// Each call is timed on its own; the counters give p50, p99 and the worst case in microseconds
// and how many calls took over 1 ms. Goal: Set p99 <= 5 us and none over 1 ms in 50k writes
// (or no more than the empty loop shows), the log under 4 MB (wal_max_kB), and the writer's
// longest queue wait (writer_wait_max_ms: what a kill can lose) under the store's bound.
// A call over 1 ms during which the system took the processor away from the thread (an
// involuntary context switch, read before and after the call) is also counted in
// over_1ms_descheduled: on a loaded machine that is the machine's pause, not the call's work.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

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
constexpr int kWrites = 50000;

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

// Times this thread was switched out against its will so far.
long InvoluntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

long long WalSize(const std::string& db) {
    std::error_code ec;
    auto size = fs::file_size(db + "-wal", ec);
    return ec ? 0 : static_cast<long long>(size);
}

// Times each call of `body` on its own and puts the percentiles in the counters.
template <typename Body>
void TimeEach(benchmark::State& state, const std::string& walOf, Body body, int pauseUs = 0) {
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    long long largestWal = 0;
    int i = 0, descheduled = 0;
    for (auto _ : state) {
        const long switchesBefore = InvoluntarySwitches();
        auto t0 = Clock::now();
        body(i);
        auto t1 = Clock::now();
        const long switchesAfter = InvoluntarySwitches();
        double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
        if (seconds > 1e-3 && switchesAfter != switchesBefore) ++descheduled;
        if (!walOf.empty() && ++i % 256 == 0) largestWal = std::max(largestWal, WalSize(walOf));
        if (walOf.empty()) ++i;
        if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
    }
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * double(us.size())))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
    state.counters["over_1ms"] = static_cast<double>(std::count_if(us.begin(), us.end(), [](double v) { return v > 1000.0; }));
    state.counters["over_1ms_descheduled"] = descheduled;
    if (!walOf.empty()) state.counters["wal_max_kB"] = static_cast<double>(largestWal) / 1024.0;
}

void BM_RawSqliteWrite(benchmark::State& state) {
    TempProfile tmp;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_open(tmp.file().c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO prefs VALUES('Gold', 'int', ?1) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert, nullptr) != SQLITE_OK) {
        state.SkipWithError("cannot open a database");
        sqlite3_close(db);
        return;
    }
    TimeEach(state, tmp.file(), [&](int i) {
        sqlite3_bind_int(upsert, 1, i);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteWrite)->UseManualTime()->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

void WriterCounters(benchmark::State& state, qv::SqliteStore& store) {
    store.Flush();
    state.counters["writer_wait_max_ms"] = store.longestQueueWaitUs() / 1000.0;
    state.counters["checkpoint_max_ms"] = store.longestCheckpointUs() / 1000.0;
    state.counters["log_restarts"] = store.logRestarts();
}

// Back to back: the most the writer can be asked to keep up with.
void BM_SetInt(benchmark::State& state) {
    TempProfile tmp;
    auto store = qv::SqliteStore::Open(tmp.file());
    qv::PlayerPrefs::SetStore(store);
    TimeEach(state, tmp.file(), [](int i) { qv::PlayerPrefs::SetInt("Gold", i); });
    WriterCounters(state, *store);
    qv::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_SetInt)->UseManualTime()->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

void BM_EmptyLoop(benchmark::State& state) {
    TimeEach(state, "", [](int i) { benchmark::DoNotOptimize(i); });
}
BENCHMARK(BM_EmptyLoop)->UseManualTime()->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

// As the menu's gift timer writes: a float every frame-ish, the writer waking for each.
void BM_SetFloat_Paced(benchmark::State& state) {
    TempProfile tmp;
    auto store = qv::SqliteStore::Open(tmp.file());
    qv::PlayerPrefs::SetStore(store);
    TimeEach(state, tmp.file(), [](int i) { qv::PlayerPrefs::SetFloat("TimeGift", float(i) * 0.02f); }, 500);
    WriterCounters(state, *store);
    qv::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_SetFloat_Paced)->UseManualTime()->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
