// Every input kept under tests/fuzz/<target>/ (the seeds and each crash a fuzz run found) goes
// through its target in the normal suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "fuzz_target.hpp"

namespace fuzz {
namespace {
std::map<std::string, TargetFn>& Targets() {
    // Targets register from static initialisers in other source files, whose order is not fixed. A
    // local static is built on first use, so the map exists whichever comes first.
    static std::map<std::string, TargetFn> targets;
    return targets;
}
}  // namespace

bool Register(const char* name, TargetFn fn) {
    // A name registered twice keeps the later function.
    Targets()[name] = fn;
    return true;
}
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, EveryKeptInputRunsClean) {
    const fs::path folder = fs::path(QUIVER_FUZZ_CORPUS) / GetParam();
    auto it = fuzz::Targets().find(GetParam());
    ASSERT_NE(it, fuzz::Targets().end());
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    int inputs = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        SCOPED_TRACE(e.path().filename().string());
        // An exception is reported and the next input still runs, but a trap inside a target ends
        // the whole process.
        EXPECT_NO_THROW(it->second(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ++inputs;
    }
    // An empty folder would otherwise pass without testing anything.
    EXPECT_GT(inputs, 0) << "no inputs kept for " << GetParam();
}

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : fuzz::Targets()) names.push_back(name);
    return names;
}

// GoogleTest calls Names() when it is initialised in main, after the static registrations, so the
// list is complete.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, ::testing::ValuesIn(Names()),
                         [](const auto& info) { return info.param; });

}  // namespace
