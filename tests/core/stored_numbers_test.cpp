// The profile's numbers on load: each brought into the game's range with one line, the values
// the game handles itself left as they are; sums that would wrap stay at the top.
#include <climits>
#include <vector>

#include "core/game_play_variable.hpp"
#include "core/prefs_array_store.hpp"
#include "core/stored_numbers.hpp"
#include "core_fixture.hpp"

namespace {

using G = GamePlayVariable;

struct Stored {
    const char* key;
    int stored;
    int loaded;
};
std::ostream& operator<<(std::ostream& os, const Stored& s) { return os << s.key << "=" << s.stored; }

using StoredNumbersTest = CoreTest;

TEST_F(StoredNumbersTest, OutOfRangeValuesAreBroughtInWithOneLineEach) {
    const Stored table[] = {
        {G::gold, -50, 0},
        {G::maxGold, INT_MIN, 0},
        {G::heal, -3, 0},
        {G::shield, -1, 0},
        {G::level, 0, 1},
        {G::startLv, -7, 0},
        {G::endLv, INT_MAX, StoredNumbers::kMaxLevel},
        {G::bestScore, -1, 0},
        {G::enemyCount, -100, 0},
        {G::countPlayModeCampain, -2, 0},
    };
    // In range, or handled by the game itself: untouched.
    const Stored kept[] = {
        {G::curOutfit, -1, -1},  // no outfit worn
        {G::day, 9, 9},          // a daily gift past the week
        {G::dayMission, 12, 12}, // a mission day past the last
        {G::heal, 0, 0},
        {G::curScore, INT_MAX, INT_MAX},
    };
    for (const Stored& s : table) qv::PlayerPrefs::SetInt(s.key, s.stored);
    qv::Log::Clear();
    EXPECT_EQ(StoredNumbers::ClampStored(), static_cast<int>(std::size(table)));
    for (const Stored& s : table) {
        EXPECT_EQ(qv::PlayerPrefs::GetInt(s.key, 12345), s.loaded) << s;
        int lines = 0;
        for (const auto& l : qv::Log::Lines()) lines += l.find(std::string("\"") + s.key + "\" = " + std::to_string(s.stored)) != std::string::npos;
        EXPECT_EQ(lines, 1) << s;
    }
    for (const Stored& s : kept) qv::PlayerPrefs::SetInt(s.key, s.stored);
    // A stored list is no number: left alone, without a line (it used to warn at every start).
    PrefsArrayStore::SetIntArray(G::countMission, {6, 21, 0, 23, 16, 21, 4});
    qv::Log::Clear();
    EXPECT_EQ(StoredNumbers::ClampStored(), 0);
    EXPECT_TRUE(qv::Log::Lines().empty());
    for (const Stored& s : kept) EXPECT_EQ(qv::PlayerPrefs::GetInt(s.key, 12345), s.loaded) << s;
    EXPECT_EQ(PrefsArrayStore::GetIntArray(G::countMission), (std::vector<int>{6, 21, 0, 23, 16, 21, 4}));
    // Keys never stored stay unstored.
    EXPECT_FALSE(qv::PlayerPrefs::HasKey(G::countWatchAds));
}

TEST_F(StoredNumbersTest, CountersStopAtTheTopInsteadOfWrapping) {
    qv::PlayerPrefs::SetInt(G::arrowShootedCount, INT_MAX - 2);
    StoredNumbers::AddToCounter(G::arrowShootedCount, 5);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::arrowShootedCount), INT_MAX);
    StoredNumbers::AddToCounter(G::arrowShootedCount);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::arrowShootedCount), INT_MAX);
    StoredNumbers::AddToCounter(G::enemyCount);
    EXPECT_EQ(qv::PlayerPrefs::GetInt(G::enemyCount), 1);
    EXPECT_EQ(StoredNumbers::Add(INT_MIN + 1, -5), INT_MIN);
    EXPECT_EQ(StoredNumbers::Add(-5, 3), -2);
}

}  // namespace
