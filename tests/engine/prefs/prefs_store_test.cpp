// Typed values through PlayerPrefs on both stores: round trips, type mismatches, awkward keys.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/prefs/sqlite_store.hpp"
#include "temp_folder.hpp"

using namespace qv;

namespace {

// Counts lines, not occurrences, by plain substring search. Callers wrap the key in single quotes,
// so 'Gold' cannot match a longer key that merely starts with Gold.
int CountLines(const std::string& fragment) {
    int n = 0;
    for (auto& line : Log::Lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

// Runs a raw query on a second connection, the way `sqlite3 profile.db "..."` would.
std::vector<std::string> Query(const std::string& path, const std::string& sql, const std::string& param = "") {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    // A read-only open never creates the file, so a wrong path fails here rather than yielding an
    // empty database. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The search for '?' lets an empty string be bound as a real parameter; with the first test
    // alone it would stay unbound and count as NULL. Only one placeholder is supported.
    if (!param.empty() || sql.find('?') != std::string::npos)
        sqlite3_bind_text(st, 1, param.data(), static_cast<int>(param.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite renders a numeric column as text here, so an integer 1234 comes back as "1234".
        // The pointer is null for NULL or zero-length values, hence the fallback to "". Taking the
        // length from the column keeps bytes after an embedded nul.
        auto t = sqlite3_column_blob(st, 0);
        rows.emplace_back(t ? static_cast<const char*>(t) : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// Each store kind behind the same tests; `Reopen` gives the store as a later run would see it.
struct StoreKind {
    // Becomes the last part of the test name, so it must hold only characters GoogleTest accepts
    // there, such as letters and digits.
    const char* name;
    // Chooses the branch in Reopen and switches on the checks that query the file with SQL.
    bool onDisk;
};
// GoogleTest finds this overload by argument type and prints the name in failures instead of the
// raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }

class PrefsStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The log is cleared before the store opens, so a line logged during opening also fails the
    // tests that expect an empty log.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Reopen();
    }
    // Drops the store before folder_ is destroyed, so the database is not still in use by
    // PlayerPrefs when its folder object goes.
    void TearDown() override {
        PlayerPrefs::SetStore(nullptr);
        Log::SetEcho(true);
    }
    void Reopen() {
        PlayerPrefs::SetStore(nullptr);  // closes the previous file first
        if (!GetParam().onDisk) {
            // Created once and then reused: memory_ keeps the store alive while PlayerPrefs lets
            // go of it, so values survive a Reopen as they would on disk.
            if (!memory_) memory_ = PlayerPrefs::MakeMemoryStore();
            PlayerPrefs::SetStore(memory_);
        } else {
            auto store = OpenSqliteStore(path());
            ASSERT_NE(store, nullptr);
            PlayerPrefs::SetStore(store);
        }
    }
    std::string path() const { return folder_.File("profile.db"); }

    // GoogleTest builds a new fixture for every test, so no test sees a profile left by another.
    qv_test::TempFolder folder_;
    std::shared_ptr<PrefsStore> memory_;
};

// Includes both ends of the int range. 1000000007 needs more precision than a float has: passing
// through one would turn it into 1000000000.
const int kInts[] = {0, 1, -1, 42, INT_MAX, INT_MIN, 1000000007};
// Covers the edges of float: 0.1f has no exact binary form, 3.4028235e38f is the largest finite
// value, 1e-45f gives the smallest subnormal, and negative zero and infinity are easily lost in
// text.
const float kFloats[] = {0.f, 1.5f, -2.75f, 0.1f, 3.4028235e38f, 1e-45f, -0.f, std::numeric_limits<float>::infinity()};

std::vector<std::string> Strings() {
    return {"",
            "15/03/2024 00:00:00",
            "Привет, мир",
            "Grüße aus München",
            "日本語 😀",
            "it's \"quoted\"",
            "'); DROP TABLE prefs; --",
            std::string("nul\0inside", 10),
            std::string(100000, 'x')};
}

TEST_P(PrefsStoreTest, TypedValuesSurviveAReopen) {
    for (size_t i = 0; i < std::size(kInts); ++i) PlayerPrefs::SetInt("int" + std::to_string(i), kInts[i]);
    for (size_t i = 0; i < std::size(kFloats); ++i) PlayerPrefs::SetFloat("float" + std::to_string(i), kFloats[i]);
    auto strings = Strings();
    for (size_t i = 0; i < strings.size(); ++i) PlayerPrefs::SetString("string" + std::to_string(i), strings[i]);
    // Kept out of kFloats because NaN never equals itself, so the EXPECT_EQ in the loop below
    // would fail even on a correct round trip.
    PlayerPrefs::SetFloat("nan", std::nanf(""));
    PlayerPrefs::SetInt("changed", 1);
    PlayerPrefs::SetInt("changed", 2);
    PlayerPrefs::SetString("retyped", "text");
    // The second write must replace the type along with the value; if the old string type stayed,
    // GetInt would not return 7.
    PlayerPrefs::SetInt("retyped", 7);

    Reopen();
    // The default 99 is not in kInts, so a lost key cannot pass by accident. The same holds for
    // 99.f and "?" below.
    for (size_t i = 0; i < std::size(kInts); ++i) EXPECT_EQ(PlayerPrefs::GetInt("int" + std::to_string(i), 99), kInts[i]);
    for (size_t i = 0; i < std::size(kFloats); ++i) {
        float got = PlayerPrefs::GetFloat("float" + std::to_string(i), 99.f);
        EXPECT_EQ(got, kFloats[i]) << i;
        // Negative zero compares equal to zero, so only the sign bit shows whether it was kept.
        EXPECT_EQ(std::signbit(got), std::signbit(kFloats[i])) << i;
    }
    for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(PlayerPrefs::GetString("string" + std::to_string(i), "?"), strings[i]) << i;
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan", 1.f)));
    EXPECT_EQ(PlayerPrefs::GetInt("changed"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("retyped"), 7);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(Log::Lines().empty()) << Log::Lines().front();
}

TEST_P(PrefsStoreTest, MissingKeysReadAsTheDefaults) {
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -5), -5);
    EXPECT_EQ(PlayerPrefs::GetFloat("TimeGift"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetString("LastOpenDay", "never"), "never");
    EXPECT_FALSE(PlayerPrefs::HasKey("Gold"));
    // A missing key is an ordinary case and must stay silent, unlike a key stored under another
    // type.
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_P(PrefsStoreTest, AnotherTypeReadsAsTheDefaultWithOneLogLine) {
    PlayerPrefs::SetInt("Gold", 250);
    PlayerPrefs::SetFloat("TimeGift", 12.5f);
    PlayerPrefs::SetString("LastOpenDay", "yesterday");
    struct Case {
        const char* key;
        std::function<bool()> readsDefault;
    };
    // Each default differs from what a converting read would give: reading 12.5 as an int could
    // yield 12, but never -1.
    const Case cases[] = {
        {"Gold", [] { return PlayerPrefs::GetFloat("Gold", 3.5f) == 3.5f; }},
        {"Gold", [] { return PlayerPrefs::GetString("Gold", "none") == "none"; }},
        {"TimeGift", [] { return PlayerPrefs::GetInt("TimeGift", -1) == -1; }},
        {"TimeGift", [] { return PlayerPrefs::GetString("TimeGift") == ""; }},
        {"LastOpenDay", [] { return PlayerPrefs::GetInt("LastOpenDay", 9) == 9; }},
        {"LastOpenDay", [] { return PlayerPrefs::GetFloat("LastOpenDay", 0.25f) == 0.25f; }},
    };
    for (auto& c : cases) {
        // Cleared for every case, so the count of one below belongs to this read alone.
        Log::Clear();
        EXPECT_TRUE(c.readsDefault()) << c.key;
        EXPECT_EQ(Log::Lines().size(), 1u) << c.key;
        EXPECT_EQ(CountLines(std::string("'") + c.key + "'"), 1) << c.key;
    }
    // The stored value is untouched by the failed reads.
    Log::Clear();
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 250);
    EXPECT_EQ(PlayerPrefs::GetFloat("TimeGift"), 12.5f);
    EXPECT_EQ(PlayerPrefs::GetString("LastOpenDay"), "yesterday");
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_P(PrefsStoreTest, KeysAreStoredExactlyAsGiven) {
    const std::vector<std::string> keys = {"Gold", "gold", "O'Brien", "say \"hi\"", "'); DROP TABLE prefs; --",
                                           "% _ * ?", "", "ключ", " padded ", "a;b", "Day1Week"};
    // Each key gets its own number, so merged keys show up: if "gold" overwrote "Gold", reading
    // "Gold" would give 101 instead of 100.
    for (size_t i = 0; i < keys.size(); ++i) PlayerPrefs::SetInt(keys[i], int(i) + 100);
    Reopen();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(PlayerPrefs::HasKey(keys[i])) << keys[i];
        EXPECT_EQ(PlayerPrefs::GetInt(keys[i]), int(i) + 100) << keys[i];
    }
    EXPECT_EQ(PlayerPrefs::Store()->Keys().size(), keys.size());
    // Pasted into a quoted SQL condition, this text would match every row; treated as a plain key
    // it matches none.
    EXPECT_FALSE(PlayerPrefs::HasKey("O'Brien' OR '1'='1"));
    if (GetParam().onDisk) {
        EXPECT_EQ(Query(path(), "SELECT count(*) FROM prefs"), std::vector<std::string>{std::to_string(keys.size())});
        // This key has index 4 in the list, so its value is 4 + 100 = 104.
        EXPECT_EQ(Query(path(), "SELECT value FROM prefs WHERE key = ?", "'); DROP TABLE prefs; --"),
                  std::vector<std::string>{"104"});
    }
}

TEST_P(PrefsStoreTest, DeleteKeyAndDeleteAllLast) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::SetFloat("c", 3.f);
    PlayerPrefs::DeleteKey("a");
    // Deleting an absent key must be harmless; the checks after it show that the other values
    // remain.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("b"), "two");
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::Store()->Keys().empty());
    PlayerPrefs::SetInt("after", 5);
    Reopen();
    // Exact equality proves two things: the keys removed by DeleteAll do not return after a
    // reopen, and the write that followed it is not swept away.
    EXPECT_EQ(PlayerPrefs::Store()->Keys(), std::vector<std::string>{"after"});
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsStoreTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteProfile, OneReadableRowPerKeyWrittenAtOnce) {
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    PlayerPrefs::SetStore(store);
    PlayerPrefs::SetInt("Gold", 1234);
    PlayerPrefs::SetFloat("TimeGift", 2.5f);
    PlayerPrefs::SetString("BowUnlocked", "AQAAAAA=");
    // Another connection sees each value while the game still runs: nothing waits for exit.
    PlayerPrefs::Save();
    EXPECT_EQ(Query(path, "select value from prefs where key='Gold'"), std::vector<std::string>{"1234"});
    EXPECT_EQ(Query(path, "select type from prefs where key='Gold'"), std::vector<std::string>{"int"});
    // 2.5 is exact in binary, so its text form has no rounding digits.
    EXPECT_EQ(Query(path, "select type || ' ' || value from prefs where key='TimeGift'"),
              std::vector<std::string>{"float 2.5"});
    EXPECT_EQ(Query(path, "select type || ' ' || value from prefs where key='BowUnlocked'"),
              std::vector<std::string>{"string AQAAAAA="});
    // WAL mode is recorded in the database file, which is why a separate connection can see it.
    EXPECT_EQ(Query(path, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    PlayerPrefs::SetStore(nullptr);
}

TEST(SqliteProfile, RowsOfTheWrongShapeAreLoggedAndSkipped) {
    Log::SetEcho(false);
    Log::Clear();
    qv_test::TempFolder folder;
    const std::string path = folder.File("profile.db");
    {
        // Opening once creates the table; the store is then released so the rows below are
        // inserted with no store open.
        auto store = OpenSqliteStore(path);
        ASSERT_NE(store, nullptr);
        store.reset();
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // 'Gold' claims to be an int but holds text, 'Odd' has an unknown type, and 'Level' is sound,
    // showing that bad rows do not stop good ones from loading.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('Gold', 'int', 'lots');"
                           "INSERT INTO prefs VALUES('Odd', 'colour', 3);"
                           "INSERT INTO prefs VALUES('Level', 'int', 12);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    auto store = OpenSqliteStore(path);
    ASSERT_NE(store, nullptr);
    PlayerPrefs::SetStore(store);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Odd"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 12);
    // Counted after the reads, so opening and reading together must name each bad key exactly
    // once.
    EXPECT_EQ(CountLines("'Gold'"), 1);
    EXPECT_EQ(CountLines("'Odd'"), 1);
    // Writing the key again repairs it.
    PlayerPrefs::SetInt("Gold", 5);
    PlayerPrefs::SetStore(nullptr);
    // Both PlayerPrefs and this pointer hold the store, so both must let go before the file is
    // opened again; the value 5 then has to come from disk.
    store.reset();
    store = OpenSqliteStore(path);
    PlayerPrefs::SetStore(store);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 5);
    PlayerPrefs::SetStore(nullptr);
    Log::SetEcho(true);
}

TEST(PlayerPrefsDefaults, WithoutAStoreValuesLiveInMemory) {
    PlayerPrefs::SetStore(nullptr);
    PlayerPrefs::SetInt("Level", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
    // Setting null again starts from an empty store, so Level from the previous one is gone.
    PlayerPrefs::SetStore(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
}

TEST(PlayerPrefsDefaults, AnOutOfRangeIntReadsAsTheDefault) {
    Log::SetEcho(false);
    Log::Clear();
    auto store = PlayerPrefs::MakeMemoryStore();
    PrefsStore::Value big;
    big.type = PrefType::Int;
    // 2^40 is 1099511627776, far above INT_MAX. Its low 32 bits are zero, so a plain truncation
    // would read as 0 and not as the default 7. The value is written straight to the store,
    // bypassing SetInt.
    big.i = 1LL << 40;
    store->Write("Gold", big);
    PlayerPrefs::SetStore(store);
    EXPECT_EQ(PlayerPrefs::GetInt("Gold", 7), 7);
    EXPECT_EQ(CountLines("'Gold'"), 1);
    PlayerPrefs::SetStore(nullptr);
    Log::SetEcho(true);
}

}  // namespace
