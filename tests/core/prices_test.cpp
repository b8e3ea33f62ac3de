// The authored prices: read from the file, and a faulty file or field reads as the built-in value
// with one log line, never a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/prices.hpp"
#include "engine/core/log.hpp"

namespace {

// Keeps a price file on disk for the length of a scope. The path is fixed, so two of these must
// not be alive at once; the blocks in the test see to that.
struct PriceFile {
    std::string path = (std::filesystem::temp_directory_path() / "quiver_prices_test.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFrom reads it.
    explicit PriceFile(const char* text) { std::ofstream(path) << text; }
    ~PriceFile() { std::remove(path.c_str()); }
};

TEST(Prices, ReadFromTheFileAndBuiltInForWhatIsFaulty) {
    qv::Log::SetEcho(false);
    // Expected fallbacks come from a default object, so the test does not repeat their numbers.
    const Prices builtIn;
    {
        PriceFile f(R"({"itemPrice": 40, "followReward": 7, "endPanelVideoCoins": 90, "ratePromptMatch": 3})");
        const Prices p = Prices::LoadFrom(f.path);
        EXPECT_EQ(p.itemPrice, 40);
        EXPECT_EQ(p.followReward, 7);
        EXPECT_EQ(p.endPanelVideoCoins, 90);
        EXPECT_EQ(p.ratePromptMatch, 3);
    }
    {
        qv::Log::Clear();
        // Two faults with different outcomes: a wrong type falls back to the built-in price, while
        // 0 is raised to 1.
        PriceFile f(R"({"itemPrice": "cheap", "ratePromptMatch": 0})");
        const Prices p = Prices::LoadFrom(f.path);
        EXPECT_EQ(p.itemPrice, builtIn.itemPrice) << "wrong type";
        EXPECT_EQ(p.ratePromptMatch, 1) << "out of range: the nearest bound";
        EXPECT_EQ(p.followReward, builtIn.followReward);
        EXPECT_TRUE(qv::Log::Contains("itemPrice"));
    }
    {
        qv::Log::Clear();
        // Valid JSON, but an array where an object is needed.
        PriceFile f("[1, 2]");
        EXPECT_EQ(Prices::LoadFrom(f.path).endPanelVideoCoins, builtIn.endPanelVideoCoins);
        EXPECT_FALSE(qv::Log::Lines().empty());
    }
    qv::Log::Clear();
    EXPECT_EQ(Prices::LoadFrom("/nonexistent/prices.json").itemPrice, builtIn.itemPrice);
    EXPECT_FALSE(qv::Log::Lines().empty()) << "a missing file is logged";
}

}  // namespace
