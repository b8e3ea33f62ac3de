// The game autoplaying on a file profile is killed at random moments. After each kill the file
// passes its integrity check and holds exactly what the game's changes up to some moment make
// (never half a transaction), and that moment is no earlier than the store's loss bound allows.
// The game traces every change it makes, with the time (QUIVER_PROFILE_TRACE); the test replays
// the trace over the profile it started from. The bound is on the store's own delay: the trace
// also shows how long a loaded machine held things up, which no store can avoid, and that is
// not counted against it: the game's thread kept from running between a change and its push
// to the writer, the writer waiting for a processor (schedstat) and its calls waiting for the
// disk. A writer that sleeps, spins or loses a change on its own is judged by the wall clock.
// QUIVER_PROFILE_KILLS sets how many kills (scripts/profile_kills.sh runs 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "temp_folder.hpp"

using namespace qv;

namespace {

using State = std::map<std::string, PrefsStore::Value>;

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Unhex(const std::string& hex) {
    if (hex == "-") return "";
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

bool Same(const PrefsStore::Value& a, const PrefsStore::Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case PrefType::Int: return a.i == b.i;
        case PrefType::Float: return a.f == b.f || (std::isnan(a.f) && std::isnan(b.f));
        case PrefType::String: return a.s == b.s;
    }
    return false;
}

bool Same(const State& a, const State& b) {
    if (a.size() != b.size()) return false;
    for (auto& [key, value] : a) {
        auto it = b.find(key);
        if (it == b.end() || !Same(value, it->second)) return false;
    }
    return true;
}

std::string Describe(const State& a, const State& b) {
    std::ostringstream out;
    for (auto& [key, value] : a)
        if (!b.count(key) || !Same(value, b.at(key))) out << key << " differs; ";
    for (auto& [key, value] : b)
        if (!a.count(key)) out << key << " is missing; ";
    return out.str();
}

struct Entry {
    char kind;  // S E A, or T: a transaction's changes pushed
    long long ns;
    // How long the game's thread had run and waited for a processor (-1: unknown) as the line
    // was made, and just after the push before it.
    long long ran, waited, ranAfterLastPush, waitedAfterLastPush;
    unsigned long long tx;
    std::string key;
    PrefsStore::Value value{PrefType::Int, 0, 0, {}};
};

// A thread of the game as /proc shows it just before the kill: running or waiting for a
// processor ('R'), sleeping, or blocked; how long it has run and waited for a processor (a wait
// going on is not in that figure yet).
struct ThreadAtKill {
    char state = '?';
    long long ran = -1, waited = -1;
};

ThreadAtKill ReadThread(pid_t pid, long long tid) {
    ThreadAtKill t;
    if (tid <= 0) return t;
    const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    std::ifstream stat(task + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    if (auto close = all.rfind(')'); close != std::string::npos && close + 2 < all.size()) t.state = all[close + 2];
    std::ifstream schedstat(task + "/schedstat");
    if (!(schedstat >> t.ran >> t.waited)) t.ran = t.waited = -1;
    return t;
}

// The scheduler adds to a running thread's run time at its ticks (4 ms apart here, later on a
// busy virtual machine): a thread that ran less than two of them since a reading of its own
// may not have run at all.
constexpr long long kRunNoticedNs = 8000000;

// What held the writer up, as it traced it: its start and rounds (when each ended, how long it
// had run and waited for a processor by then) and its calls that wait for the disk (from when to when;
// one still going at the kill ends there); and both threads as the test saw them at the kill.
struct WriterWaits {
    struct Round {
        long long ns, ran, waited;
    };
    std::vector<Round> rounds;
    std::vector<std::pair<long long, long long>> diskWaits;
    long long endNs = 0;
    ThreadAtKill writer, game;

    // The writer's finished waits for a processor from `ns` to the end: its figure at the end
    // less the least it can have been by `ns` (the last reading before, or a later one less the
    // time between, since a wait grows no faster than the clock). It can exceed the true figure
    // only by what the writer waited between its last reading and `ns`, a time it was not
    // running either.
    long long WaitedSince(long long ns) const {
        if (writer.waited < 0) return 0;
        long long atLeast = 0;
        for (auto& r : rounds) {
            if (r.waited < 0) continue;
            atLeast = std::max(atLeast, r.ns <= ns ? r.waited : r.waited - (r.ns - ns));
        }
        atLeast = std::max(atLeast, writer.waited - (endNs - ns));
        return std::max(0LL, writer.waited - atLeast);
    }
    long long OnTheDiskSince(long long ns) const {
        long long total = 0;
        for (auto& [from, to] : diskWaits) total += std::max(0LL, std::min(to, endNs) - std::max(from, ns));
        return total;
    }
    // A writer ready to run at the kill may be waiting for a processor still, a wait not counted
    // yet; one blocked in the kernel ('D': the disk, memory, a page of the shared log index)
    // waits for the machine too. Either way, what its last reading leaves unexplained (neither
    // run, nor a finished wait, nor a traced disk call), up to the kill. A writer sleeping on its
    // own at the kill gets nothing here.
    long long HeldAtTheEnd() const {
        if ((writer.state != 'R' && writer.state != 'D') || rounds.empty() || writer.ran < 0 || rounds.back().ran < 0)
            return 0;
        const Round& last = rounds.back();
        return std::max(0LL, endNs - last.ns - (writer.ran - last.ran) - (writer.waited - last.waited) -
                                 OnTheDiskSince(last.ns));
    }
    // The time from `ns` to the kill that the machine held the writer up: waiting for a
    // processor, or for the disk (the wake-up after a disk call counts in both, so the sum is
    // capped by the time itself).
    long long HeldSince(long long ns) const {
        return std::min(WaitedSince(ns) + OnTheDiskSince(ns) + std::min(HeldAtTheEnd(), endNs - ns), endNs - ns);
    }
    // Whether a change pushed at `ns` must be in the file by the kill: the time since then, less
    // the time the machine held the writer up, reaches the store's bound.
    bool Due(long long ns, long long boundNs) const { return endNs - ns - HeldSince(ns) >= boundNs; }
};

std::vector<Entry> ReadTrace(const std::string& path, WriterWaits* writer = nullptr, long long* writerTid = nullptr) {
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<Entry> entries;
    size_t start = 0;
    // A line cut by the kill has no newline: it is left out.
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        std::istringstream line(all.substr(start, end - start));
        Entry e;
        line >> e.kind >> e.ns;
        if (std::strchr("WCFf", e.kind)) {
            long long number = -1, ran = -1, waited = -1;
            line >> number;
            if (e.kind == 'W' && writerTid) *writerTid = number;
            if (!writer) continue;
            // The writer's start counts as its first reading.
            if (e.kind == 'W' && line >> ran >> waited) writer->rounds.push_back({e.ns, ran, waited});
            if (e.kind == 'C') writer->rounds.push_back({e.ns, number, (line >> waited) ? waited : -1});
            if (e.kind == 'F') writer->diskWaits.emplace_back(e.ns, LLONG_MAX);
            if (e.kind == 'f' && !writer->diskWaits.empty()) writer->diskWaits.back().second = e.ns;
            continue;
        }
        line >> e.ran >> e.waited >> e.ranAfterLastPush >> e.waitedAfterLastPush >> e.tx;
        if (e.kind != 'T') {
            std::string key;
            line >> key;
            e.key = Unhex(key);
        }
        if (e.kind == 'S') {
            std::string type, value;
            line >> type >> value;
            if (type == "i") e.value = {PrefType::Int, std::stoll(value), 0, {}};
            if (type == "f") e.value = {PrefType::Float, 0, std::strtod(value.c_str(), nullptr), {}};
            if (type == "s") e.value = {PrefType::String, 0, 0, Unhex(value)};
        }
        entries.push_back(e);
    }
    return entries;
}

void Apply(State& state, const Entry& e) {
    if (e.kind == 'S') state[e.key] = e.value;
    if (e.kind == 'E') state.erase(e.key);
    if (e.kind == 'A') state.clear();
}

// The moments the file may stand at: before anything, after each change made outside a
// transaction, after each transaction as a whole. Returns "" when `stored` is the state at one
// of them no earlier than the last one the writer's bound makes due by the kill, or what went
// wrong.
// `lag` gets how long before the kill the first moment the file lacks was reached, and how much
// of that time the writer waited for a processor (both 0 when it lacks nothing).
struct Lag {
    long long ns = 0, heldNs = 0;
};

std::string Check(const State& before, const std::vector<Entry>& trace, const State& stored, const WriterWaits& writer,
                  long long boundNs, Lag* lag) {
    // When each moment was reached (moments counted from 1; 0 is "before anything"), and when
    // its changes were pushed to the writer: later by as long as the system kept the game's
    // thread from running between the line and the push (its wait read just after the push, in
    // the next line; for the last line, as the test saw it at the kill, and should the thread
    // have been ready to run or blocked in the kernel then without having run since the line,
    // perhaps not pushed yet).
    struct Cut {
        long long ns, pushedNs;
    };
    std::vector<Cut> cuts;
    size_t required = 0;
    for (size_t i = 0; i < trace.size(); ++i) {
        const Entry& e = trace[i];
        if (e.tx != 0 && e.kind != 'T') continue;
        long long pushedNs = e.ns;
        const bool last = i + 1 == trace.size();
        const long long after = last ? writer.game.waited : trace[i + 1].waitedAfterLastPush;
        if (e.waited >= 0 && after >= 0) pushedNs += std::max(0LL, after - e.waited);
        if (last && (writer.game.state == 'R' || writer.game.state == 'D') && (e.ran < 0 || writer.game.ran - e.ran < kRunNoticedNs))
            pushedNs = writer.endNs;
        cuts.push_back({e.ns, std::min(pushedNs, writer.endNs)});
        if (writer.Due(cuts.back().pushedNs, boundNs)) required = cuts.size();
    }
    State state = before;
    std::map<unsigned long long, std::vector<const Entry*>> open;
    size_t cut = 0;
    bool matches = Same(state, stored);
    size_t matched = 0;  // the newest moment the file matches, when `matches`
    for (auto& e : trace) {
        if (e.kind == 'T') {
            for (const Entry* inner : open[e.tx]) Apply(state, *inner);
            open.erase(e.tx);
        } else if (e.tx != 0) {
            open[e.tx].push_back(&e);
            continue;
        } else {
            Apply(state, e);
        }
        ++cut;
        if (Same(state, stored)) {
            matches = true;
            matched = cut;
        }
    }
    if (matches && matched < cuts.size()) {
        const Cut& first = cuts[matched];  // the first moment the file lacks
        *lag = {writer.endNs - first.ns, first.pushedNs - first.ns + writer.HeldSince(first.pushedNs)};
    }
    if (matches && matched >= required) return "";
    std::string where = "nor any earlier one";
    if (matches)
        where = "it lacks a change made " + std::to_string(lag->ns / 1000000) + " ms before the kill, while the machine held it up " +
                std::to_string(lag->heldNs / 1000000) + " ms of that (the game's thread before its push, the writer " +
                "waiting for a processor or the disk)";
    return "the file matches no moment of the trace from the " + std::to_string(required) + "th of " +
           std::to_string(cuts.size()) + " on (" + where + "; at the last: " + Describe(state, stored) + ")";
}

State ReadProfile(const std::string& path, std::string* problem) {
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    if (verdict.empty()) verdict = std::string("cannot read it (") + (db ? sqlite3_errmsg(db) : "no memory") + ")";
    sqlite3_close(db);
    if (verdict != "ok") *problem = "integrity check: " + verdict;
    auto store = SqliteStore::Open(path);
    if (!store->movedAside().empty()) *problem = "the profile was moved aside";
    State state;
    for (auto& key : store->Keys()) state[key] = *store->Read(key);
    return state;
}

TEST(KilledAutoplay, LeavesWholeTransactionsAndLosesNothingOlderThanTheBound) {
    Log::SetEcho(false);
    const char* wanted = std::getenv("QUIVER_PROFILE_KILLS");
    const int kills = wanted ? std::max(1, std::atoi(wanted)) : 4;
    qv_test::TempFolder folder;
    const std::string profileDir = folder.File("profile");
    const std::string tracePath = folder.File("trace");
    std::mt19937 random(20261225);
    State before;
    int written = 0;
    Lag longest;  // the kill that found the file furthest behind by the store's own delay
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        std::remove(tracePath.c_str());
        const std::string seed = std::to_string(k + 1);
        std::fflush(nullptr);  // the child's freopen would write out what is buffered
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("QUIVER_PROFILE_TRACE", tracePath.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(5);
            execl(QUIVER_GAME_BINARY, QUIVER_GAME_BINARY, "--headless", "--autoplay", "--levels", "1000", "--seed",
                  seed.c_str(), "--profile", profileDir.c_str(), static_cast<char*>(nullptr));
            _exit(6);
        }
        // From the game's first change (start-up takes longer on a busy machine), the kills land
        // anywhere from the menu to deep in a level.
        for (int waited = 0; waited < 10000 && ReadTrace(tracePath).empty(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
        // The threads are read before the clock: their figures are never more than they had been
        // by then, and the file can only gain between this moment and the kill.
        long long writerTid = -1;
        ReadTrace(tracePath, nullptr, &writerTid);
        WriterWaits writer;
        writer.writer = ReadThread(child, writerTid);
        writer.game = ReadThread(child, child);
        writer.endNs = MonotonicNs();
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself with " << WEXITSTATUS(status);

        std::string problem;
        State stored = ReadProfile(profileDir + "/profile.db", &problem);
        EXPECT_EQ(problem, "");
        auto trace = ReadTrace(tracePath, &writer);
        written += static_cast<int>(trace.size());
        Lag lag;
        EXPECT_EQ(Check(before, trace, stored, writer, SqliteStore::kLossBoundMs * 1000000LL, &lag), "");
        if (lag.ns - lag.heldNs > longest.ns - longest.heldNs) longest = lag;
        if (HasFailure()) break;
        before = stored;
    }
    // The runs did write: a test of nothing would pass too.
    EXPECT_GT(written, 10 * kills);
    RecordProperty("changes_traced", std::to_string(written));
    std::printf("%d kills, %d traced changes checked; at most %.1f ms lost by the store's own delay (%.1f ms behind "
                "the kill, the machine holding the writer up %.1f ms of it)\n",
                kills, written, (longest.ns - longest.heldNs) / 1e6, longest.ns / 1e6, longest.heldNs / 1e6);
    Log::SetEcho(true);
}

}  // namespace
