// The profile file against the things that go wrong on players' machines: a killed process, a
// damaged file, a missing folder, a game that writes many times a second.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "temp_folder.hpp"

using namespace qv;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

struct QuietLog : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
};

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A child process writes, tells the parent through a pipe each time a Set has returned (with
// the time), and is killed without warning; every Set that returned more than the store's loss
// bound before the kill must be in the file.
struct KillCase {
    const char* name;
    int killAfter;  // reports received before the kill
    bool keepWriting;
};
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

struct Report {
    int i;
    long long ns;
};

class KilledProcess : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledProcess, KeepsEverySetOlderThanTheLossBound) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        Log::SetEcho(false);
        auto store = SqliteStore::Open(path);
        PlayerPrefs::SetStore(store);
        PlayerPrefs::SetString("Marker", "written before the first report");
        for (int i = 1;; ++i) {
            PlayerPrefs::SetInt("Counter", i);
            PlayerPrefs::SetFloat("TimeGift", float(i) * 0.02f);
            Report r{i, MonotonicNs()};
            if (write(fds[1], &r, sizeof r) != sizeof r) _exit(4);
            if (!GetParam().keepWriting) pause();
        }
    }
    close(fds[1]);
    Report r{};
    for (int got = 0; got < GetParam().killAfter; ++got)
        ASSERT_EQ(read(fds[0], &r, sizeof r), ssize_t(sizeof r));
    // Past the bound for what has been reported so far, while the child goes on as it does.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * SqliteStore::kLossBoundMs));
    const long long killedAt = MonotonicNs();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    int mustHave = 0;
    const long long bound = SqliteStore::kLossBoundMs * 1000000LL;
    do {
        if (r.ns <= killedAt - bound) mustHave = std::max(mustHave, r.i);
    } while (read(fds[0], &r, sizeof r) == ssize_t(sizeof r));
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);
    ASSERT_GE(mustHave, 1);

    auto store = SqliteStore::Open(path);
    EXPECT_TRUE(store->movedAside().empty());
    PlayerPrefs::SetStore(store);
    EXPECT_GE(PlayerPrefs::GetInt("Counter"), mustHave);
    EXPECT_GE(PlayerPrefs::GetFloat("TimeGift"), float(mustHave) * 0.02f);
    EXPECT_EQ(PlayerPrefs::GetString("Marker"), "written before the first report");
    PlayerPrefs::SetStore(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Durability, KilledProcess,
                         ::testing::Values(KillCase{"AQuietMomentAfterOneSet", 1, false},
                                           KillCase{"InTheMiddleOfAStreamOfSets", 3000, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damage the profile file three ways; each is moved aside, kept byte for byte, and a fresh
// profile starts in its place.
struct DamageCase {
    const char* name;
    std::function<void(const std::string& path)> damage;
    const char* reason;  // a fragment of the log line
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedProfile : public QuietLog, public ::testing::WithParamInterface<DamageCase> {};

void MakeProfile(const std::string& path, int rows) {
    auto store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < rows; ++i) store->Write("key" + std::to_string(i), PrefsStore::Value{PrefType::String, 0, 0, std::string(200, 'v')});
}

TEST_P(DamagedProfile, IsMovedAsideAndAFreshProfileStarts) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    GetParam().damage(path);
    const std::string damagedBytes = ReadAll(path);
    // An earlier casualty keeps its name.
    WriteAll(path + ".damaged-1", "older");

    auto store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->movedAside(), path + ".damaged-2");
    EXPECT_TRUE(ReadAll(path + ".damaged-2") == damagedBytes) << "the damaged file was changed";
    EXPECT_EQ(ReadAll(path + ".damaged-1"), "older");
    EXPECT_TRUE(Log::Contains("moved to " + path + ".damaged-2")) << (Log::Lines().empty() ? "" : Log::Lines().back());
    EXPECT_TRUE(Log::Contains(GetParam().reason));
    EXPECT_TRUE(store->Keys().empty());

    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Gold", 10);
    PlayerPrefs::SetStore(nullptr);
    store.reset();
    Log::Clear();
    store = SqliteStore::Open(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->movedAside().empty());
    EXPECT_EQ(store->Read("Gold")->i, 10);
    EXPECT_FALSE(fs::exists(path + ".damaged-3"));
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, DamagedProfile,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](const std::string& p) {
                       std::string junk;
                       for (int i = 0; i < 8192; ++i) junk += char((i * 7919) & 0xff);
                       WriteAll(p, junk);
                   },
                   "not a database"},
        DamageCase{"CutShort",
                   [](const std::string& p) {
                       MakeProfile(p, 400);
                       fs::resize_file(p, fs::file_size(p) / 2);
                   },
                   "cannot be used"},
        DamageCase{"SomeoneElsesDatabase",
                   [](const std::string& p) {
                       sqlite3* db = nullptr;
                       sqlite3_open(p.c_str(), &db);
                       sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                   },
                   "another layout"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuietLog, AMissingFolderIsCreated) {
    qv_test::TempFolder folder;
    const std::string path = (folder.path() / "home" / "quiver" / "profile.db").string();
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(fs::exists(path));
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetStore(nullptr);
    store.reset();
    store = OpenSqliteStore(path);
    EXPECT_EQ(store->Read("Level")->i, 4);
}

TEST_F(QuietLog, AFolderThatCannotBeMadeKeepsTheRunInMemoryAndSaysSo) {
    qv_test::TempFolder folder;
    WriteAll(folder.File("plain-file"), "x");
    // A file stands where the folder should be: a log line, the run plays in memory, no crash.
    auto store = SqliteStore::Open(folder.File("plain-file") + "/profile.db");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(Log::Contains("cannot create the folder"));
    EXPECT_EQ(store->Status().health, PrefsHealth::NotSaving);
    store->Write("Level", PrefsStore::Value{PrefType::Int, 4, 0, ""});
    EXPECT_EQ(store->Read("Level")->i, 4);
    EXPECT_EQ(ReadAll(folder.File("plain-file")), "x");
}

TEST_F(QuietLog, AWriteWaitsInTheBackgroundWhileAnotherProgramHoldsTheFile) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    auto store = SqliteStore::Open(path);
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Gold", 1);
    PlayerPrefs::Save();
    // Someone has the profile open in the sqlite3 shell, in the middle of a change.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('Note', 'string', 'hi');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::thread finish([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    PlayerPrefs::SetInt("Gold", 2);
    // The game reads its change at once and goes on; the writer waits for the lock.
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 2);
    PlayerPrefs::Save();
    finish.join();
    sqlite3_close(other);
    EXPECT_EQ(store->pendingWrites(), 0u);
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_EQ(store->Status().health, PrefsHealth::Saving);
    PlayerPrefs::SetStore(nullptr);
    store.reset();
    store = SqliteStore::Open(path);
    EXPECT_EQ(store->Read("Gold")->i, 2);
    EXPECT_EQ(store->Read("Note")->s, "hi");
}

TEST_F(QuietLog, AWriteRefusedForLongIsKeptRetriedAndReported) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    auto store = SqliteStore::Open(path);
    PlayerPrefs::SetStore(store);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The writer gives up waiting after a while but keeps the value.
    PlayerPrefs::SetInt("Gold", 7);
    PlayerPrefs::Save();
    EXPECT_EQ(store->pendingWrites(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 7);
    EXPECT_TRUE(Log::Contains("cannot write 1 change(s)"));
    EXPECT_EQ(PlayerPrefs::Status().health, PrefsHealth::WritesFailing);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The next try writes it, with or without a new change.
    PlayerPrefs::Save();
    EXPECT_EQ(store->pendingWrites(), 0u);
    EXPECT_TRUE(Log::Contains("work again"));
    EXPECT_EQ(PlayerPrefs::Status().health, PrefsHealth::Saving);
    PlayerPrefs::SetStore(nullptr);
    store.reset();
    store = SqliteStore::Open(path);
    EXPECT_EQ(store->Read("Gold")->i, 7);
}

TEST_F(QuietLog, TheLogStaysSmallUnderManyWrites) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    auto store = SqliteStore::Open(path);
    PlayerPrefs::SetStore(store);
    long long largest = 0;
    for (int i = 0; i < 10000; ++i) {
        // The menu's gift timer and a handful of other keys, as the game writes them; each
        // waited for, so every one is a commit of its own (the most the log can get).
        PlayerPrefs::SetFloat("TimeGift", float(i) / 50.f);
        if (i % 10 == 0) PlayerPrefs::SetInt("Gold", i);
        PlayerPrefs::Save();
        if (i % 100 == 0) {
            std::error_code ec;
            largest = std::max<long long>(largest, static_cast<long long>(fs::file_size(path + "-wal", ec)));
        }
    }
    RecordProperty("largest_wal_bytes", std::to_string(largest));
    EXPECT_LT(largest, 4 * 1024 * 1024);
    EXPECT_GT(store->logRestarts(), 0);
    // Asked to, the writer copies everything into the database file, and the next write starts
    // the log afresh from the beginning of the file.
    store->WaitForCheckpoint();
    auto logState = [&] {
        sqlite3* other = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
        int frames = -1, copied = -1;
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, &copied), SQLITE_OK);
        sqlite3_close(other);
        return std::pair{frames, copied};
    };
    auto [frames, copied] = logState();
    EXPECT_EQ(copied, frames);
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::Save();
    EXPECT_LE(logState().first, 2);
    EXPECT_LE(static_cast<long long>(fs::file_size(path + "-wal")), largest + 64 * 1024);
    PlayerPrefs::SetStore(nullptr);
    store.reset();
    store = SqliteStore::Open(path);
    EXPECT_EQ(store->Read("Gold")->i, 9990);
    EXPECT_FLOAT_EQ(static_cast<float>(store->Read("TimeGift")->f), 9999.f / 50.f);
}

// A clean quit leaves the log beside the file instead of copying it in (which waits for the disk);
// the next start reads everything, and a store closed as usual folds the log in and removes it.
TEST(QuitLeavesTheLog, AndTheNextStartReadsEveryChange) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    {
        auto store = SqliteStore::Open(path);
        store->Write("Gold", PrefsStore::Value{PrefType::Int, 70, 0, ""});
        store->Write("BowUnlocked", PrefsStore::Value{PrefType::String, 0, 0, "1,2,3"});
        store->FlushForExit();
        store->Write("Late", PrefsStore::Value{PrefType::Int, 1, 0, ""});  // still written at close
    }
    ASSERT_TRUE(fs::exists(path + "-wal"));
    EXPECT_GT(fs::file_size(path + "-wal"), 0u);
    {
        auto store = SqliteStore::Open(path);
        EXPECT_TRUE(store->movedAside().empty());
        ASSERT_TRUE(store->Read("Gold").has_value());
        EXPECT_EQ(store->Read("Gold")->i, 70);
        EXPECT_EQ(store->Read("BowUnlocked")->s, "1,2,3");
        ASSERT_TRUE(store->Read("Late").has_value());
        EXPECT_EQ(store->Read("Late")->i, 1);
    }
    EXPECT_FALSE(fs::exists(path + "-wal"));
    // A plain reader of the file alone sees the values now.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key='Gold'", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), 70);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

}  // namespace
