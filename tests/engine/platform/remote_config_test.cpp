/*
 * Runs remote configuration against a local test server, from the fetch through activation to the
 * typed getters. Fetched values wait until Activate puts them in use, with the defaults behind
 * them for the keys the answer lacks. A failed fetch leaves nothing to activate, so the values in
 * use stay as they were. Answers arrive only while the network is polled, so the tests pump it
 * until their callback has run.
 */
#include "engine/platform/remote_config.hpp"

#include "../net/http_test_server.hpp"
#include "platform_test_support.hpp"

using namespace qv;
using nlohmann::json;
using qvtest::HttpTestServer;
using qvtest::PlatformTest;

namespace {

// Polls the network until the condition holds or the time is up; the result tells which, so
// callers check it.
bool Pump(const std::function<bool()>& done, double seconds = 5.0) {
    return qvtest::PumpUntil([] { Net::Poll(); }, done, seconds);
}

// The server is a member, so it is still there when the base TearDown shuts the network down.
struct RemoteConfigTest : PlatformTest {
    HttpTestServer server;
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(server.running());
        // Five entries, of which four are plain values. The ratio is sent as text on purpose, to
        // be read as a number later.
        server.Serve("/config", R"({"welcome":"hi","coins":25,"ratio":"0.5","on":true,"nested":{"a":1}})",
                     "application/json");
        server.Serve("/not-object", "[1,2,3]", "application/json");
        server.Serve("/garbage", "{nope", "application/json");
        server.Stall("/hang");
        // "welcome" and "coins" are also served, "extra" is not, so a test can tell an overridden
        // default from one that shows through.
        RemoteConfig::SetDefaults(json{{"welcome", "default"}, {"coins", 10}, {"extra", "kept"}});
    }
    // Makes an asynchronous fetch look synchronous. The callback writes to locals of this method,
    // so the pump must see it finish before they go out of scope.
    RemoteConfig::FetchResult Fetch(const std::string& path) {
        RemoteConfig::FetchResult got;
        bool done = false;
        RemoteConfig::FetchAsync(path.empty() ? "" : server.Url(path), [&](const RemoteConfig::FetchResult& r) {
            got = r;
            done = true;
        });
        // No address: no request, the answer comes at once.
        if (!path.empty()) {
            EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfig::FetchStatus::Pending);
        }
        EXPECT_TRUE(Pump([&] { return done; }));
        return got;
    }
};

TEST_F(RemoteConfigTest, FetchedValuesApplyOnlyAfterActivate) {
    EXPECT_FALSE(RemoteConfig::Activate());
    auto r = Fetch("/config");
    EXPECT_EQ(r.status, RemoteConfig::FetchStatus::Success);
    EXPECT_EQ(r.valueCount, 4u);  // the nested object is not a value
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "default");
    EXPECT_FALSE(RemoteConfig::LastFetchTime().empty());

    EXPECT_TRUE(RemoteConfig::Activate());
    // The fetched values were used up by the call above, so there is nothing new to apply.
    EXPECT_FALSE(RemoteConfig::Activate());
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "hi");
    EXPECT_EQ(RemoteConfig::GetInt("coins"), 25);
    EXPECT_FLOAT_EQ(RemoteConfig::GetFloat("ratio"), 0.5f);
    EXPECT_TRUE(RemoteConfig::GetBool("on"));
    EXPECT_EQ(RemoteConfig::GetString("extra"), "kept");  // defaults fill what the server left out
    EXPECT_FALSE(RemoteConfig::HasValue("nested"));
    EXPECT_EQ(RemoteConfig::GetInt("welcome", -1), -1);    // text that is no number
    EXPECT_EQ(RemoteConfig::GetString("absent", "fb"), "fb");
    EXPECT_EQ(server.Seen().back(), "/config");
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheCurrentValuesAndAreLogged) {
    ASSERT_EQ(Fetch("/config").status, RemoteConfig::FetchStatus::Success);
    ASSERT_TRUE(RemoteConfig::Activate());
    // In turn: a path the server was given no answer for, JSON that is not an object, text that is
    // not JSON, and no address.
    for (const std::string path : {"/missing", "/not-object", "/garbage", ""}) {
        Log::Clear();
        auto r = Fetch(path);
        EXPECT_EQ(r.status, RemoteConfig::FetchStatus::Failure) << path;
        EXPECT_FALSE(r.error.empty()) << path;
        EXPECT_EQ(RemoteConfig::LastFetchStatus(), RemoteConfig::FetchStatus::Failure);
        EXPECT_TRUE(Log::Contains("remote config: fetch failed")) << path;
        EXPECT_FALSE(RemoteConfig::Activate()) << path;
        EXPECT_EQ(RemoteConfig::GetInt("coins"), 25) << path;
    }
}

// A hostile or broken server: each answer fails the fetch with one line, and the last good
// values stay active (a deep answer once "succeeded" with no values and wiped them on Activate;
// a wide one logged a line per entry).
TEST_F(RemoteConfigTest, AHostileAnswerIsOneLineAndTheLastGoodValuesStay) {
    // nested(3) gives "[[[]]]".
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    std::string wide = "{";
    // Builds {"k0":[],"k1":[], and so on; only the first entry goes without a comma. 60000 entries
    // exceed the limit of 50000.
    for (int i = 0; i < 60000; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[]";
    wide += "}";
    struct Case {
        const char* name;
        std::string body;
        const char* fault;
    };
    // Each case holds a name for the trace, the body to serve and a piece of the error text it
    // must cause. 1e999 is well-formed but too large for a double, so the parser rejects it too.
    const Case cases[] = {
        {"DeepValue", "{\"coins\":" + nested(100000) + "}", "nested deeper than 512 levels"},
        {"DeepObject", [] {
             std::string t;
             for (int i = 0; i < 100000; ++i) t += "{\"a\":";
             return t + "1" + std::string(100000, '}');
         }(), "nested deeper than 512 levels"},
        {"SixtyThousandEntries", wide, "more than 50000 entries"},
        {"NumberTooLarge", R"({"coins":1e999})", "not valid JSON"},
        {"NotUtf8", "{\"welcome\":\"\xff\xfe\"}", "not valid JSON"},
        {"Empty", "", "not valid JSON"},
    };
    // Good values must be active first, or there would be nothing for a bad answer to damage.
    ASSERT_EQ(Fetch("/config").status, RemoteConfig::FetchStatus::Success);
    ASSERT_TRUE(RemoteConfig::Activate());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same path in each round, with the body replaced.
        server.Serve("/hostile", c.body, "application/json");
        Log::Clear();
        auto r = Fetch("/hostile");
        EXPECT_EQ(r.status, RemoteConfig::FetchStatus::Failure);
        EXPECT_NE(r.error.find(c.fault), std::string::npos) << r.error;
        std::vector<std::string> lines;
        // Collects lines that mention JSON as well, so a second message from the parsing side
        // would break the count of one.
        for (const auto& l : Log::Lines())
            if (l.find("remote config") != std::string::npos || l.find("JSON") != std::string::npos) lines.push_back(l);
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines.back().substr(0, 200));
        EXPECT_NE(lines[0].find("remote config: fetch failed (the answer"), std::string::npos) << lines[0].substr(0, 200);
        EXPECT_FALSE(RemoteConfig::Activate());
        EXPECT_EQ(RemoteConfig::GetInt("coins"), 25);
        EXPECT_EQ(RemoteConfig::GetString("welcome"), "hi");
    }
}

// An answer with many entries that are not values keeps its values and says so in one line.
TEST_F(RemoteConfigTest, EntriesThatAreNotValuesAreLeftOutInOneLine) {
    // Left without its closing brace, which is added when the body is served: one text value
    // followed by 1000 lists.
    std::string body = R"({"welcome":"wide")";
    for (int i = 0; i < 1000; ++i) body += ",\"list" + std::to_string(i) + "\":[1]";
    server.Serve("/wide", body + "}", "application/json");
    Log::Clear();
    auto r = Fetch("/wide");
    ASSERT_EQ(r.status, RemoteConfig::FetchStatus::Success);
    EXPECT_EQ(r.valueCount, 1u);
    int leftOut = 0;
    // Each match adds 1, so a line per left-out entry would give 1000 here.
    for (const auto& l : Log::Lines()) leftOut += l.find("left out") != std::string::npos;
    EXPECT_EQ(leftOut, 1);
    EXPECT_TRUE(Log::Contains("1000 entries (\"list0\" and others) are not values"));
    ASSERT_TRUE(RemoteConfig::Activate());
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "wide");
    // The answer has no "coins", so the default of 10 shows through.
    EXPECT_EQ(RemoteConfig::GetInt("coins"), 10);
}

// The kept configuration is read by the same reader: past its limits it is one line, ignored.
TEST_F(RemoteConfigTest, AKeptConfigurationPastTheLimitsIsOneLineAndIgnored) {
    qvtest::ScratchDir d;
    // 600 nested lists go past the limit of 512, while "welcome" beside them is a plain value.
    std::string deep = R"({"values":{"welcome":"kept","coins":)" + std::string(600, '[') + std::string(600, ']') + "}}";
    d.Write("kept.json", deep);
    Log::Clear();
    // Opening succeeds although the content is rejected; the damage shows only in the log.
    ASSERT_TRUE(RemoteConfig::OpenCache(d / "kept.json"));
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Log::Contains("is damaged: it is nested deeper than 512 levels"));
    // The file is dropped as a whole: even its readable "welcome" is not taken.
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "default");
    EXPECT_EQ(RemoteConfig::GetInt("coins"), 10);
}

TEST_F(RemoteConfigTest, TimeOutFallsBackToDefaults) {
    // Far below the 5 seconds the pump waits, so the fetch ends by its own limit and not by the
    // test's.
    Settings::Override("remoteConfig.timeoutSeconds", "0.3");
    auto r = Fetch("/hang");
    EXPECT_EQ(r.status, RemoteConfig::FetchStatus::Failure);
    EXPECT_EQ(RemoteConfig::GetInt("coins"), 10);
    EXPECT_EQ(RemoteConfig::GetString("welcome"), "default");
}

TEST_F(RemoteConfigTest, AddressAndDefaultsComeFromSettingsAndAPendingFetchIsJoined) {
    Settings::Override("remoteConfig.url", server.Url("/config"));
    qvtest::ScratchDir d;
    d.Write("s.json", R"({"remoteConfig": {"defaults": {"coins": 99, "bad": [1]}}})");
    ASSERT_TRUE(Settings::Load(d / "s.json"));
    RemoteConfig::LoadDefaultsFromSettings();
    // The settings file's 99 takes over from the 10 set in SetUp; the list under "bad" is not a
    // value and is left out.
    EXPECT_EQ(RemoteConfig::GetInt("coins"), 99);
    EXPECT_FALSE(RemoteConfig::HasValue("bad"));

    int calls = 0;
    auto first = RemoteConfig::FetchAsync([&](const RemoteConfig::FetchResult&) { ++calls; });
    // Asked before the network is polled again, so the first fetch is still pending and this one
    // joins it: same id, both callbacks run, and the server sees one request.
    auto second = RemoteConfig::FetchAsync([&](const RemoteConfig::FetchResult&) { ++calls; });
    EXPECT_EQ(first.id(), second.id());
    ASSERT_TRUE(Pump([&] { return calls == 2; }));
    EXPECT_EQ(server.Count("/config"), 1);
}

}  // namespace
