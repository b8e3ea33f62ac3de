/*
 * Checks which addresses may be opened, how they are recorded and how they reach the system's
 * opener. Each address is either refused or put into its normal form and recorded, and it is
 * launched only when launching is enabled. The opened and refused lists and the launch switch are
 * static, so they carry over between calls until reset.
 */
#include "engine/platform/url_opener.hpp"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform_test_support.hpp"

using namespace qv;
using qvtest::PlatformTest;

namespace {

using UrlOpenerTest = PlatformTest;

TEST_F(UrlOpenerTest, RefusesEverythingButTheWeb) {
    const char* refused[] = {"javascript:alert(document.cookie)", "file:///etc/passwd", "data:text/html,<b>x</b>",
                             "ftp://example.org/", "market://details?id=x", "", "example.org",
                             "https://example.org/ --new-window"};
    for (const char* url : refused) {
        Log::Clear();
        EXPECT_FALSE(UrlOpener::Open(url)) << url;
        EXPECT_TRUE(Log::Contains("open URL refused")) << url;
    }
    EXPECT_TRUE(UrlOpener::Opened().empty());
    // Each refused address is kept, the empty one included.
    EXPECT_EQ(UrlOpener::Refused().size(), std::size(refused));
}

TEST_F(UrlOpenerTest, RecordsAcceptedAddressesWithoutLaunchingWhenLaunchIsOff) {
    EXPECT_TRUE(UrlOpener::Open("https://quiver.example/store/app/quiver"));
    EXPECT_TRUE(UrlOpener::Open("HTTP://quiver.example"));
    ASSERT_EQ(UrlOpener::Opened().size(), 2u);
    EXPECT_EQ(UrlOpener::Opened()[0], "https://quiver.example/store/app/quiver");
    // The accepted address is stored in normal form: the scheme in lower case and a slash for the
    // empty path.
    EXPECT_EQ(UrlOpener::Opened()[1], "http://quiver.example/");
    EXPECT_TRUE(Log::Contains("not launched"));
}

TEST_F(UrlOpenerTest, HeadlessRunsDoNotLaunchUnlessAsked) {
    // After a reset no explicit choice is in force, so launching follows the headless flag until
    // SetLaunchEnabled decides it.
    UrlOpener::Reset();
    Application::headless = true;
    EXPECT_FALSE(UrlOpener::LaunchEnabled());
    Application::headless = false;
    EXPECT_TRUE(UrlOpener::LaunchEnabled());
    UrlOpener::SetLaunchEnabled(false);
    EXPECT_FALSE(UrlOpener::LaunchEnabled());
    Application::headless = true;
}

// A stand-in xdg-open first on PATH records its arguments: the address arrives as one
// argument and shell syntax in it does nothing.
TEST_F(UrlOpenerTest, LaunchPassesTheAddressAsOneArgumentWithoutAShell) {
    const std::string bin = dir / "bin";
    std::filesystem::create_directories(bin);
    const std::string record = dir / "args.txt";
    const std::string marker = dir / "injected";
    // The script writes the argument count and the first argument to a temporary name and then
    // renames it, so the record never appears half written.
    dir.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record + ".part\"\nmv \"" + record +
                                  ".part\" \"" + record + "\"\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes PATH.
    std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);

    // The explicit switch makes the launch happen even in a headless run.
    UrlOpener::SetLaunchEnabled(true);
    const std::string url = "https://quiver.example/a;touch%20" + marker + "$(touch%20" + marker + ")";
    bool opened = UrlOpener::Open(url);
    ::setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(opened);

    // The opener runs as a separate process and may finish after Open returns, so the test polls
    // for up to five seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(record));
    // A count of 1 and the whole recorded address show that nothing was split at the semicolon or
    // expanded.
    EXPECT_EQ(qvtest::ReadText(record), "1\n" + UrlOpener::Opened().back() + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
