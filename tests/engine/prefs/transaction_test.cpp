// Transactions: writes grouped in a scope are read at once, reach the file together, and a
// process killed at any moment leaves every group whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "temp_folder.hpp"

using namespace qv;

namespace {

// The rows another program sees in the file right now (key -> value as text).
std::map<std::string, std::string> FileRows(const std::string& path, std::string* integrity = nullptr) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto each = [](void* out, int, char** values, char**) {
        (*static_cast<std::map<std::string, std::string>*>(out))[values[0]] = values[1] ? values[1] : "";
        return 0;
    };
    sqlite3_exec(db, "SELECT key, value FROM prefs", each, &rows, nullptr);
    if (integrity) {
        std::map<std::string, std::string> verdict;
        sqlite3_exec(db, "SELECT 'v', integrity_check FROM pragma_integrity_check", each, &verdict, nullptr);
        *integrity = verdict["v"];
    }
    sqlite3_close(db);
    return rows;
}

long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Report {
    int gen;
    long long ns;
};

struct ProfileTransaction : ::testing::Test {
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
        Log::SetEcho(true);
    }
    qv_test::TempFolder folder;
    std::string path() const { return folder.File("profile.db"); }
};

TEST_F(ProfileTransaction, NestedScopesReachTheFileTogetherWhenTheOuterOneEnds) {
    auto store = SqliteStore::Open(path());
    ASSERT_NE(store, nullptr);
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Gold", 1);
    PlayerPrefs::SetString("Doomed", "x");
    PlayerPrefs::Save();
    {
        PrefsTransaction outer;
        PlayerPrefs::SetInt("Gold", 50);
        {
            PrefsTransaction inner;
            PlayerPrefs::SetString("BowUnlocked", "1,2");
            PlayerPrefs::DeleteKey("Doomed");
            EXPECT_EQ(PrefsTransaction::Depth(), 2);
        }
        // Reads see every change at once; the file sees none until the outer scope ends.
        EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 50);
        EXPECT_EQ(PlayerPrefs::GetString("BowUnlocked"), "1,2");
        EXPECT_FALSE(PlayerPrefs::HasKey("Doomed"));
        auto during = FileRows(path());
        EXPECT_EQ(during["Gold"], "1");
        EXPECT_EQ(during.count("BowUnlocked"), 0u);
        EXPECT_EQ(during["Doomed"], "x");
    }
    EXPECT_EQ(PrefsTransaction::Depth(), 0);
    PlayerPrefs::Save();
    auto after = FileRows(path());
    EXPECT_EQ(after["Gold"], "50");
    EXPECT_EQ(after["BowUnlocked"], "1,2");
    EXPECT_EQ(after.count("Doomed"), 0u);
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(ProfileTransaction, TheMemoryStoreReadsATransactionsWritesAtOnce) {
    PlayerPrefs::SetStore(PlayerPrefs::MakeMemoryStore());
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Gold", 7);
        EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 7);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 7);
}

TEST_F(ProfileTransaction, AGroupTheFileRefusesIsKeptWholeAndWrittenWholeLater) {
    auto store = SqliteStore::Open(path());
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Gold", 1);
    PlayerPrefs::SetInt("Day", 1);
    PlayerPrefs::Save();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        PrefsTransaction tx;
        PlayerPrefs::SetInt("Gold", 101);
        PlayerPrefs::SetInt("Day", 2);
    }
    PlayerPrefs::Save();
    EXPECT_EQ(store->pendingWrites(), 2u);
    EXPECT_TRUE(Log::Contains("retried every"));
    auto refused = FileRows(path());
    EXPECT_EQ(refused["Gold"], "1");
    EXPECT_EQ(refused["Day"], "1");
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::Save();
    auto later = FileRows(path());
    EXPECT_EQ(later["Gold"], "101");
    EXPECT_EQ(later["Day"], "2");
    EXPECT_EQ(later["Level"], "3");
}

// A child writes generation after generation of four keys, each generation in one transaction,
// reporting every one that returned, with the time; it is killed at random moments. After each
// kill the file is sound and holds one whole generation, and none that returned longer than the
// store's loss bound before the kill is missing.
TEST_F(ProfileTransaction, AKillAtAnyMomentLeavesEveryTransactionWhole) {
    std::mt19937 random(20261225);
    int previous = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Log::SetEcho(false);
            auto store = SqliteStore::Open(path());
            if (!store) _exit(3);
            PlayerPrefs::SetStore(store);
            for (int gen = PlayerPrefs::GetInt("Gen") + 1;; ++gen) {
                {
                    PrefsTransaction tx;
                    PlayerPrefs::SetInt("Gen", gen);
                    PlayerPrefs::SetInt("Gold", gen * 10);
                    PlayerPrefs::SetString("Bow", "bow" + std::to_string(gen));
                    PrefsTransaction nested;
                    PlayerPrefs::SetFloat("TimeGift", float(gen) * 0.5f);
                }
                Report r{gen, MonotonicNs()};
                if (write(fds[1], &r, sizeof r) != sizeof r) _exit(4);
            }
        }
        close(fds[1]);
        Report r{};
        ASSERT_EQ(read(fds[0], &r, sizeof r), ssize_t(sizeof r));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        const long long killedAt = MonotonicNs();
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Reports sent before the kill: the newest one old enough that it must be kept.
        int mustHave = 0;
        do {
            if (r.ns <= killedAt - SqliteStore::kLossBoundMs * 1000000LL) mustHave = r.gen;
        } while (read(fds[0], &r, sizeof r) == ssize_t(sizeof r));
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

        std::string integrity;
        auto rows = FileRows(path(), &integrity);
        EXPECT_EQ(integrity, "ok");
        // Nothing committed yet (a kill right at the start) is no row at all.
        const int gen = rows.count("Gen") ? std::stoi(rows["Gen"]) : 0;
        if (gen == 0) {
            EXPECT_TRUE(rows.empty());
        } else {
            EXPECT_EQ(rows["Gold"], std::to_string(gen * 10));
            EXPECT_EQ(rows["Bow"], "bow" + std::to_string(gen));
            EXPECT_EQ(std::stof(rows["TimeGift"]), float(gen) * 0.5f);
        }
        EXPECT_GE(gen, mustHave);
        EXPECT_GE(gen, previous);
        previous = gen;
    }
}

}  // namespace
