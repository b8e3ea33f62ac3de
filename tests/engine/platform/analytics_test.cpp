/*
 * Logs events and reads them back, from the file as one JSON object per line or from the lines
 * kept in memory. Events pass through a buffer that reaches the file on a flush, on close or by
 * the writer's own timer, and the fixture sets that timer long so that the first two can be tested
 * alone. A log with no usable path still accepts events, which the tests then find in memory.
 */
#include "engine/platform/analytics.hpp"

#include <chrono>
#include <sstream>
#include <thread>

#include "platform_test_support.hpp"

using namespace qv;
using nlohmann::json;
using qvtest::PlatformTest;

namespace {

// Parses without exceptions: a bad line fails the test but is still added as a discarded value, so
// the line count stays true. A missing file reads as empty text and gives no lines.
std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> out;
    std::istringstream in(qvtest::ReadText(path));
    std::string line;
    while (std::getline(in, line)) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        out.push_back(j);
    }
    return out;
}

struct AnalyticsTest : PlatformTest {
    void SetUp() override {
        // The base set-up resets Settings, so the override has to follow it.
        PlatformTest::SetUp();
        Settings::Override("analytics.flushSeconds", "60");  // only explicit flushes, unless a test says so
    }
};

TEST_F(AnalyticsTest, EventsAreValidJsonLinesInOrder) {
    const std::string path = dir / "events.jsonl";
    ASSERT_TRUE(Analytics::Open(path));
    Time::time = 12.5f;
    Analytics::LogLogin();
    Analytics::LogEvent("Click Moregame Full");
    Analytics::LogEvent("level_end", "level", 7);
    // The quotes and the line break in the name must be escaped, or this one event would spread
    // over two lines and the count of 4 would fail.
    Analytics::LogEvent("odd \"name\"\n", json{{"text", "quote \" and \u00e9"}, {"ok", true}, {"list", json::array({1})}});
    Analytics::Flush();

    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], Analytics::kLoginEvent);
    EXPECT_EQ(lines[0]["params"], json::object());
    EXPECT_EQ(lines[1]["event"], "Click Moregame Full");
    EXPECT_EQ(lines[2]["params"]["level"], 7);
    EXPECT_EQ(lines[3]["event"], "odd \"name\"\n");
    EXPECT_EQ(lines[3]["params"]["text"], "quote \" and \u00e9");
    EXPECT_FALSE(lines[3]["params"].contains("list"));  // not a value: left out, with a log line
    EXPECT_TRUE(Log::Contains("\"list\""));
    for (size_t i = 0; i < lines.size(); ++i) {
        // Compared with the first line's number, so the test does not depend on where the count
        // starts.
        EXPECT_EQ(lines[i]["seq"].get<long long>(), lines[0]["seq"].get<long long>() + static_cast<long long>(i));
        EXPECT_FLOAT_EQ(lines[i]["gameTime"].get<float>(), 12.5f);
        EXPECT_EQ(lines[i]["time"].get<std::string>().size(), 20u);  // 2025-01-31T12:00:00Z
    }
}

TEST_F(AnalyticsTest, WritesAreBufferedUntilFlushOrClose) {
    const std::string path = dir / "events.jsonl";
    ASSERT_TRUE(Analytics::Open(path));
    Analytics::LogEvent("a");
    EXPECT_EQ(qvtest::ReadText(path), "");
    Analytics::Close();
    EXPECT_EQ(ReadLines(path).size(), 1u);
    // Reopening appends.
    ASSERT_TRUE(Analytics::Open(path));
    Analytics::LogEvent("b");
    Analytics::Close();
    auto lines = ReadLines(path);
    // Two lines show that the second Open kept what the first session wrote.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "b");
}

TEST_F(AnalyticsTest, TheWriterFlushesEveryFewSecondsOnItsOwn) {
    Settings::Override("analytics.flushSeconds", "0.05");
    const std::string path = dir / "events.jsonl";
    ASSERT_TRUE(Analytics::Open(path));
    Analytics::LogEvent("periodic");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Polls every 10 ms and gives up after 3 seconds; no Flush or Close is called, so only the
    // timer can fill the file.
    while (qvtest::ReadText(path).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ReadLines(path).size(), 1u);
}

TEST_F(AnalyticsTest, RelativePathLivesUnderTheProfileFolder) {
    // Set before the first event, since that event opens the log. Neither the profile folder nor
    // logs exists yet, so opening has to create both.
    Application::persistentDataPath = dir / "profile";
    Settings::Override("analytics.logPath", "logs/analytics.jsonl");
    Analytics::LogEvent("first");  // opens the default log itself
    EXPECT_EQ(Analytics::Path(), dir / "profile/logs/analytics.jsonl");
    Analytics::Close();
    EXPECT_EQ(ReadLines(dir / "profile/logs/analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsTest, WithoutAProfileFolderOrWithABadPathEventsStayInMemory) {
    Analytics::LogEvent("kept");
    EXPECT_EQ(Analytics::Path(), "");
    EXPECT_TRUE(Log::Contains("no profile folder"));
    ASSERT_FALSE(Analytics::RecentLines().empty());
    EXPECT_EQ(json::parse(Analytics::RecentLines().back())["event"], "kept");

    // A plain file stands where the path needs a folder, so opening must fail.
    dir.Write("file", "x");
    EXPECT_FALSE(Analytics::Open(dir / "file/inside.jsonl"));
    EXPECT_TRUE(Log::Contains("cannot open"));
    Analytics::LogEvent("still fine");

    Analytics::LogEvent("");
    EXPECT_TRUE(Log::Contains("event name"));
    // The event with the empty name was refused, so the newest line is still the one before it.
    EXPECT_EQ(json::parse(Analytics::RecentLines().back())["event"], "still fine");
}

}  // namespace
