// The game autoplaying on a file profile is killed at random moments. After each kill the file
// passes its integrity check and holds exactly what the game's changes up to some moment make
// (never half a transaction), and that moment is no earlier than the store's loss bound before
// the kill. The game traces every change it makes, with the time (QUIVER_PROFILE_TRACE); the
// test replays the trace over the profile it started from. QUIVER_PROFILE_KILLS sets how many
// kills (scripts/profile_kills.sh runs 200).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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
    unsigned long long tx;
    std::string key;
    PrefsStore::Value value{PrefType::Int, 0, 0, {}};
};

std::vector<Entry> ReadTrace(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    std::vector<Entry> entries;
    size_t start = 0;
    // A line cut by the kill has no newline: it is left out.
    for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
        std::istringstream line(all.substr(start, end - start));
        Entry e;
        line >> e.kind >> e.ns >> e.tx;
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
// of them no earlier than `mustReach` (ns), or what went wrong.
std::string Check(const State& before, const std::vector<Entry>& trace, const State& stored, long long mustReach) {
    size_t required = 0, cut = 0;  // cut points counted from 1; 0 is "before anything"
    for (auto& e : trace)
        if (e.tx == 0 || e.kind == 'T') {
            ++cut;
            if (e.ns <= mustReach) required = cut;
        }
    State state = before;
    std::map<unsigned long long, std::vector<const Entry*>> open;
    cut = 0;
    if (required == 0 && Same(state, stored)) return "";
    // For the message: the newest moment the file does match, however old.
    long long matchedNs = Same(state, stored) ? 0 : -1;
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
        if (!Same(state, stored)) continue;
        if (cut >= required) return "";
        matchedNs = e.ns;
    }
    return "the file matches no moment of the trace from the " + std::to_string(required) + "th of " +
           std::to_string(cut) + " on (" +
           (matchedNs < 0 ? std::string("nor any earlier one")
                          : "it stands at one " + std::to_string((mustReach - matchedNs) / 1000000) +
                                " ms older than the bound allows") +
           "; at the last: " + Describe(state, stored) + ")";
}

State ReadProfile(const std::string& path, std::string* problem) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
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
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        std::remove(tracePath.c_str());
        const std::string seed = std::to_string(k + 1);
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
        for (int waited = 0; waited < 10000; ++waited) {
            std::error_code ec;
            if (std::filesystem::file_size(tracePath, ec) > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 500));
        const long long killedAt = MonotonicNs();
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself with " << WEXITSTATUS(status);

        std::string problem;
        State stored = ReadProfile(profileDir + "/profile.db", &problem);
        EXPECT_EQ(problem, "");
        auto trace = ReadTrace(tracePath);
        written += static_cast<int>(trace.size());
        EXPECT_EQ(Check(before, trace, stored, killedAt - SqliteStore::kLossBoundMs * 1000000LL), "");
        if (HasFailure()) break;
        before = stored;
    }
    // The runs did write: a test of nothing would pass too.
    EXPECT_GT(written, 10 * kills);
    RecordProperty("changes_traced", std::to_string(written));
    std::printf("%d kills, %d traced changes checked\n", kills, written);
    Log::SetEcho(true);
}

}  // namespace
