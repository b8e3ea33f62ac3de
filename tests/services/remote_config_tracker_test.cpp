// The start-up fetch of the remote configuration with its log lines, the analytics events, and
// the play tracker's store timer and arrow threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/game_controller.hpp"
#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/remote_config.hpp"
#include "engine/platform/settings.hpp"
#include "engine/prefs/prefs.hpp"
#include "../engine/net/http_test_server.hpp"
#include "services/manager_ads.hpp"
#include "services/pelmar_coi_lam_cc_gi_ko_biet.hpp"
#include "services/remote_config_controller.hpp"

using qv::Log;
using qv::RemoteConfig;

namespace {

// Fixture for the fetch tests: each one starts from the default "welcome" value and points the
// remoteConfig.url setting at one of the local replies set up here. A test gets its outcome by
// choosing the path, creating the controller and running frames until the expected line is logged.
struct RemoteConfigControllerTest : ::testing::Test {
    qvtest::HttpTestServer server;
    std::filesystem::path dir;
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        qv::Settings::Reset();
        qv::Analytics::Close();
        RemoteConfig::Reset();
        RemoteConfig::SetDefaults({{"welcome", "default"}});
        server.Serve("/config", R"({"welcome":"hi"})", "application/json");
        server.Status("/missing", 404);
        server.Serve("/busy", "slow down");
        server.Status("/busy", 429);
        // 120 seconds is far longer than the waits of at most 5 s in FramesUntilLogged, so a
        // throttle taken from this reply is still in force when a test starts a second fetch.
        server.Header("/busy", "Retry-After", "120");
        server.Stall("/stall");
        // The process id keeps test processes that run at the same time out of each other's cache
        // folder. Removing the folder first means a cache left by an earlier run cannot supply
        // values.
        dir = std::filesystem::temp_directory_path() / ("quiver-rc-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        RemoteConfig::Reset();
        qv::Net::Shutdown();
        qv::Settings::Reset();
        std::filesystem::remove_all(dir);
        Log::SetEcho(true);
    }
    // Runs frames (and the web worker's deliveries) until `line` is logged; false after 5 s.
    bool FramesUntilLogged(const std::string& line) {
        // The deadline is real time while each frame advances the scene by a fixed 1/60 s, so
        // scene time and waiting time are not tied to each other.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!Log::Contains(line)) {
            if (std::chrono::steady_clock::now() > end) return false;
            qv::Net::Poll();
            scene.Frame(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Copies the log from the first line equal to `first` up to the newest. When no line matches,
    // the range is empty and so is the result.
    std::vector<std::string> LinesFrom(const std::string& first) const {
        const auto& all = Log::Lines();
        auto it = std::find(all.begin(), all.end(), first);
        return {it, all.end()};
    }
    RemoteConfigController* Create() {
        return scene.CreateNode("RemoteConfig")->AddComponent<RemoteConfigController>();
    }
    // Declared last and so destroyed first: the components go while the server still exists.
    qv::Scene scene;
};

// Runs four starts in one test, one for each ending. Each case lists the expected log lines in
// order and the value "welcome" must have afterwards.
TEST_F(RemoteConfigControllerTest, EachWayAFetchEndsLogsItsLinesAndOnlySuccessActivates) {
    struct Case {
        const char* name;
        std::string path;  // empty: no address set
        std::vector<std::string> lines;
        const char* welcome;
    } cases[] = {
        {"success", "/config", {"Fetching data...", "Fetch completed successfully!", "Remote data loaded and ready (last fetch time "}, "hi"},
        {"not found", "/missing", {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}, "default"},
        {"throttled", "/busy", {"Fetching data...", "Fetch encountered an error.", "Fetch throttled until 20"}, "default"},
        {"no address", "", {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"}, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State must not pass from case to case: the first one activates "hi" while the others
        // expect "default", and the throttle from "/busy" must not decide how the case without an
        // address ends.
        RemoteConfig::Reset();
        RemoteConfig::SetDefaults({{"welcome", "default"}});
        qv::Settings::Override("remoteConfig.url", c.path.empty() ? "" : server.Url(c.path));
        const int before = server.Count(c.path);
        // Two cases end with the same line, "Fetch failed for unknown reason". Without clearing,
        // the later one could be satisfied by the earlier one's output before its own fetch had
        // ended.
        Log::Clear();
        Create();
        ASSERT_TRUE(FramesUntilLogged(c.lines.back()));
        auto got = LinesFrom("Fetching data...");
        ASSERT_GE(got.size(), c.lines.size());
        // Keeps just the lines that begin with one of the three prefixes, as other code may log in
        // between. "Latest" is among them though no case expects it, so a stray pending report
        // changes the count and fails the test.
        std::vector<std::string> fetchLines;
        for (const auto& l : got)
            if (l.rfind("Fetch", 0) == 0 || l.rfind("Remote data", 0) == 0 || l.rfind("Latest", 0) == 0) fetchLines.push_back(l);
        // Stops here on a mismatch, which also keeps the index into fetchLines below in range.
        ASSERT_EQ(fetchLines.size(), c.lines.size());
        // rfind with position 0 tests for a prefix. The expected texts are only beginnings, since
        // the success line goes on with a fetch time that differs from run to run.
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(fetchLines[i].rfind(c.lines[i], 0), 0u) << fetchLines[i];
        EXPECT_EQ(RemoteConfig::GetString("welcome"), c.welcome);
        // The cache lifetime is zero: every start asks the server; no address asks nobody.
        EXPECT_EQ(server.Count(c.path), c.path.empty() ? 0 : before + 1);
        // The success line carries the fetch time in place of the placeholder.
        if (c.path == "/config") {
            EXPECT_FALSE(RemoteConfig::LastFetchTime().empty());
            EXPECT_TRUE(Log::Contains("last fetch time " + RemoteConfig::LastFetchTime() + ")."));
        }
    }
    // Each start sent the predefined login event.
    int logins = 0;
    for (const auto& l : qv::Analytics::RecentLines()) logins += l.find("\"event\":\"login\"") != std::string::npos;
    // Four cases with one start each; the Log::Clear in the loop does not touch the analytics
    // lines.
    EXPECT_EQ(logins, 4);
}

TEST_F(RemoteConfigControllerTest, ThrottledClientAsksNobodyUntilTheThrottleEnds) {
    qv::Settings::Override("remoteConfig.url", server.Url("/busy"));
    Create();
    ASSERT_TRUE(FramesUntilLogged("Fetch throttled until "));
    // The same line is awaited twice, so the first one has to go before the second start.
    Log::Clear();
    // This address would answer with a good configuration, so a count of 0 shows that the throttle
    // held the request back, not that the request failed.
    qv::Settings::Override("remoteConfig.url", server.Url("/config"));
    Create();
    ASSERT_TRUE(FramesUntilLogged("Fetch throttled until "));
    EXPECT_EQ(server.Count("/config"), 0);
}

// No frames run in this test, so the pending report and the cancel line have to be logged within
// the direct calls themselves.
TEST_F(RemoteConfigControllerTest, CancelledAndPendingFetchesSaySoAndChangeNothing) {
    qv::Settings::Override("remoteConfig.url", server.Url("/stall"));
    Create();
    // A task that ends while a newer call is still on its way reports the pending one.
    qv::RemoteConfig::FetchResult earlier;
    earlier.task = RemoteConfig::TaskStatus::Completed;
    RemoteConfigController::FetchComplete(earlier);
    EXPECT_TRUE(Log::Contains("Latest Fetch call still pending."));
    RemoteConfig::CancelFetch();
    EXPECT_TRUE(Log::Contains("Fetch canceled."));
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "default");
}

TEST_F(RemoteConfigControllerTest, TheLastGoodConfigurationIsKeptForTheNextRun) {
    // Set before OpenCache, because the cache file, remote_config.json, lives in this folder.
    qv::Application::persistentDataPath = dir.string();
    ASSERT_TRUE(RemoteConfig::OpenCache());
    qv::Settings::Override("remoteConfig.url", server.Url("/config"));
    Create();
    ASSERT_TRUE(FramesUntilLogged("Remote data loaded and ready"));

    // The next run: no server answers, the kept values are the active ones.
    RemoteConfig::Reset();
    RemoteConfig::SetDefaults({{"welcome", "default"}});
    ASSERT_TRUE(RemoteConfig::OpenCache());
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "hi");
    qv::Settings::Override("remoteConfig.url", "http://127.0.0.1:" + std::to_string(qvtest::RefusingPort()) + "/config");
    Log::Clear();
    Create();
    ASSERT_TRUE(FramesUntilLogged("Fetch failed for unknown reason"));
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "hi");

    // A damaged cache is logged and ignored.
    RemoteConfig::Reset();
    { std::ofstream(dir / "remote_config.json") << "{oops"; }
    RemoteConfig::OpenCache();
    EXPECT_TRUE(Log::Contains("is damaged"));
    // No defaults were set after the last Reset, so getting the fallback argument back shows that
    // neither "hi" nor anything from the broken file is active.
    EXPECT_EQ(RemoteConfig::GetString("welcome", "none"), "none");
    qv::Application::persistentDataPath.clear();
}

TEST(ManagerAdsEvents, BothFormsReachTheEventLog) {
    qv::Analytics::Close();
    ManagerAds::LogEvent("Click Moregame");
    ManagerAds::LogEvent("level_end", "level", 7);
    auto lines = qv::Analytics::RecentLines();
    ASSERT_GE(lines.size(), 2u);
    // Read from the end, since the log may hold older events: the second newest line belongs to
    // the first call and the newest to the second.
    auto a = nlohmann::json::parse(lines[lines.size() - 2]);
    auto b = nlohmann::json::parse(lines.back());
    EXPECT_EQ(a["event"], "Click Moregame");
    EXPECT_TRUE(a["params"].empty());
    EXPECT_EQ(b["event"], "level_end");
    EXPECT_EQ(b["params"]["level"], 7);
}

// ---------------------------------------------------------------------------------------------
// The play tracker

struct TrackerTest : ::testing::Test {
    qv::Scene scene;
    PelmarCoiLamCCGiKoBiet* tracker = nullptr;
    GameController* gc = nullptr;
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        qv::Time::Reset();
        // A fixed seed makes the drawn store time and arrow threshold the same on each run.
        qv::Random::InitState(5);
        qv::PlayerPrefs::SetStore(qv::PlayerPrefs::MakeMemoryStore());
        // Created before the tracker, which adds the arrows fired to this component's countArrow.
        gc = scene.CreateNode("GameController")->AddComponent<GameController>();
        tracker = scene.CreateNode("Tracker")->AddComponent<PelmarCoiLamCCGiKoBiet>();
        scene.Frame(1.f / 60.f);
    }
    void TearDown() override { Log::SetEcho(true); }
    // Seconds of frames until the store line is logged (from now), or -1 within `limit`.
    float SecondsUntilStoreLine(float limit) {
        const float dt = 1.f / 60.f;
        // Counts scene time, not real time, and looks at the log before each step. A line already
        // there gives 0, so callers need a log without it.
        for (float t = 0; t <= limit; t += dt) {
            if (Log::Contains("Vao Shop du thoi gian")) return t;
            scene.Frame(dt);
        }
        return -1.f;
    }
};

TEST_F(TrackerTest, AStoreLeftEarlyStillLogsOnceTheDrawnTimeHasPassedUnlessReopened) {
    // Opened and left within 3 s: the line comes later, at the drawn time.
    tracker->OnStartShop();
    const float drawn = tracker->timeShop;
    EXPECT_GE(drawn, 3.f);
    EXPECT_LE(drawn, 5.f);
    const float at = SecondsUntilStoreLine(6.f);
    // The line can only appear on a frame, so the time may be off by up to two frames: a draw of
    // 3.5 s accepts about 3.47 to 3.53.
    EXPECT_NEAR(at, drawn, 2.f / 60.f);
    EXPECT_FALSE(tracker->isOpenShop);

    // Reopened after 2 s: the wait starts again from the second opening.
    Log::Clear();
    tracker->OnStartShop();
    // Two seconds is below the smallest draw of 3, so nothing may be logged yet.
    EXPECT_EQ(SecondsUntilStoreLine(2.f), -1.f);
    tracker->OnStartShop();
    const float second = tracker->timeShop;
    const float at2 = SecondsUntilStoreLine(6.f);
    // Measured from the second opening. Had the first wait gone on, a first draw of 4 s would log
    // after about 2 s here, too early for any second draw.
    EXPECT_NEAR(at2, second, 2.f / 60.f);
    EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "Vao Shop du thoi gian"), 1);
}

TEST_F(TrackerTest, TheArrowLineComesOnceAtTheDrawnThresholdAndNeverWithoutOne) {
    // No threshold drawn (0): the count grows from 0 before it is compared.
    for (int shot : {1, 2, 3, 1, 3, 0}) tracker->OnFireArrow(shot);
    // 1+2+3+1+3+0 = 10. The count goes 1, 3, 6, 7, 10, 10 and so is never equal to the undrawn
    // threshold of 0.
    EXPECT_EQ(gc->countArrow, 10);
    EXPECT_FALSE(Log::Contains("ban Du Cung"));

    gc->countArrow = 0;
    tracker->OnStartGame();
    EXPECT_GE(tracker->arrowFire, 10);
    EXPECT_LE(tracker->arrowFire, 29);
    // Forty single arrows go past the largest possible threshold, 29, so the line must turn up
    // within the loop.
    for (int i = 0; i < 40; ++i) {
        tracker->OnFireArrow(1);
        // A logged line stays in the log, so both sides switch to true on the same shot and remain
        // so. With a threshold of 15, shots 1 to 14 give false and the 15th onward true.
        EXPECT_EQ(Log::Contains("ban Du Cung"), gc->countArrow >= tracker->arrowFire) << gc->countArrow;
    }
    EXPECT_EQ(std::count(Log::Lines().begin(), Log::Lines().end(), "ban Du Cung"), 1);
    tracker->NayThiAnReward();
    tracker->NayThiAnNoThanks();
    EXPECT_TRUE(Log::Contains("An Reward"));
    EXPECT_TRUE(Log::Contains("An NoThanks"));
}

}  // namespace
