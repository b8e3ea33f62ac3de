#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/core/behaviour.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/net/net.hpp"
#include "http_test_server.hpp"

using namespace qv;
using qvtest::HttpTestServer;

namespace {

bool Pump(const std::function<bool()>& done, double seconds = 5.0) {
    return qvtest::PumpUntil([] { Net::Poll(); }, done, seconds);
}

struct WebRequestTest : ::testing::Test {
    HttpTestServer server;
    void SetUp() override {
        ASSERT_TRUE(server.running());
        Log::Clear();
        Net::SetDefaultOptions(WebRequestOptions{});
        server.Serve("/hello", "hello, archer");
        server.Stall("/hang");
    }
    void TearDown() override { Net::Shutdown(); }
    WebRequestOptions Quick(float total = 5.f) {
        WebRequestOptions o;
        o.connectTimeoutSeconds = 2.f;
        o.timeoutSeconds = total;
        return o;
    }
};

TEST_F(WebRequestTest, TextGetCompletesOnlyInPollOnTheCallingThread) {
    const auto mainThread = std::this_thread::get_id();
    int calls = 0;
    std::thread::id callbackThread;
    std::string body;
    auto req = WebRequest::Get(server.Url("/hello"), [&](const WebResponse& r) {
        ++calls;
        callbackThread = std::this_thread::get_id();
        body = r.text();
    });
    // Let the worker finish the transfer without polling: nothing may be delivered yet.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.Count("/hello") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(req.isDone());

    ASSERT_TRUE(Pump([&] { return req.isDone(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callbackThread, mainThread);
    EXPECT_EQ(body, "hello, archer");
    EXPECT_TRUE(req.response().ok());
    EXPECT_EQ(req.response().status, 200);
    EXPECT_EQ(req.response().contentType, "text/plain");
    EXPECT_EQ(Net::PendingCount(), 0u);

    // Delivered once: further polls do not run the callback again.
    for (int i = 0; i < 10; ++i) Net::Poll();
    EXPECT_EQ(calls, 1);
}

TEST_F(WebRequestTest, NotFoundCarriesStatusBodyAndErrorAndIsLogged) {
    auto req = WebRequest::Get(server.Url("/missing?key=secret"), {}, Quick());
    ASSERT_TRUE(Pump([&] { return req.isDone(); }));
    const auto& r = req.response();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.error, "HTTP status 404");
    EXPECT_EQ(r.text(), "not found");
    EXPECT_TRUE(Log::Contains("/missing failed: HTTP status 404"));
    EXPECT_FALSE(Log::Contains("secret"));  // queries stay out of the log
}

TEST_F(WebRequestTest, HangingServerTimesOut) {
    auto start = std::chrono::steady_clock::now();
    auto req = WebRequest::Get(server.Url("/hang"), {}, Quick(0.3f));
    ASSERT_TRUE(Pump([&] { return req.isDone(); }, 5.0));
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(req.response().timedOut);
    EXPECT_FALSE(req.response().ok());
    EXPECT_FALSE(req.response().error.empty());
    EXPECT_LT(took, 3.0);
}

TEST_F(WebRequestTest, RedirectsStayOnTheWeb) {
    server.Redirect("/to-hello", "/hello");
    server.Redirect("/to-file", "file:///etc/passwd");
    server.Redirect("/loop", "/loop");

    auto ok = WebRequest::Get(server.Url("/to-hello"), {}, Quick());
    auto file = WebRequest::Get(server.Url("/to-file"), {}, Quick());
    WebRequestOptions few = Quick();
    few.maxRedirects = 3;
    auto loop = WebRequest::Get(server.Url("/loop"), {}, few);
    ASSERT_TRUE(Pump([&] { return ok.isDone() && file.isDone() && loop.isDone(); }));

    EXPECT_TRUE(ok.response().ok());
    EXPECT_EQ(ok.response().text(), "hello, archer");
    EXPECT_EQ(ok.response().finalUrl, server.Url("/hello"));

    EXPECT_FALSE(file.response().ok());
    EXPECT_TRUE(file.response().body.empty());
    EXPECT_NE(file.response().error.find("file"), std::string::npos) << file.response().error;

    EXPECT_FALSE(loop.response().ok());
    EXPECT_LE(server.Count("/loop"), 4);
}

TEST_F(WebRequestTest, OtherSchemesAreRefusedBeforeAnyRequestAndReportedInPoll) {
    const std::string port = std::to_string(server.port());
    const std::string refused[] = {"file:///etc/passwd", "ftp://127.0.0.1:" + port + "/hello",
                                   "javascript:alert(1)", "gopher://127.0.0.1:" + port + "/", "",
                                   "127.0.0.1:" + port + "/hello"};
    for (const auto& url : refused) {
        Log::Clear();
        int calls = 0;
        auto req = WebRequest::Get(url, [&](const WebResponse& r) {
            ++calls;
            EXPECT_EQ(r.error.rfind("refused", 0), 0u) << r.error;
        });
        EXPECT_EQ(calls, 0) << url;  // never inside Get
        EXPECT_TRUE(Log::Contains("refused")) << url;
        Net::Poll();
        EXPECT_EQ(calls, 1) << url;
        EXPECT_TRUE(req.isDone());
        EXPECT_FALSE(req.response().ok());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(server.Seen().empty());
}

TEST_F(WebRequestTest, CancelEndsAtOnceAndTheCallbackNeverRuns) {
    int calls = 0;
    auto req = WebRequest::Get(server.Url("/hang"), [&](const WebResponse&) { ++calls; }, Quick(30.f));
    ASSERT_TRUE(Pump([&] { return server.Count("/hang") == 1; }));
    req.Cancel();
    EXPECT_TRUE(req.isDone());
    EXPECT_TRUE(req.response().cancelled);
    EXPECT_EQ(Net::PendingCount(), 0u);
    auto after = WebRequest::Get(server.Url("/hello"), {}, Quick());
    ASSERT_TRUE(Pump([&] { return after.isDone(); }));
    EXPECT_TRUE(after.response().ok());
    EXPECT_EQ(calls, 0);
}

TEST_F(WebRequestTest, PostSendsItsBody) {
    server.Echo("/echo");
    auto req = WebRequest::Post(server.Url("/echo"), R"({"a":1})", "application/json", {}, Quick());
    ASSERT_TRUE(Pump([&] { return req.isDone(); }));
    EXPECT_EQ(req.response().text(), R"(POST {"a":1})");
}

TEST_F(WebRequestTest, OversizedBodyFails) {
    server.Serve("/big", std::string(1000, 'x'));
    WebRequestOptions small = Quick();
    small.maxBodyBytes = 100;
    auto req = WebRequest::Get(server.Url("/big"), {}, small);
    ASSERT_TRUE(Pump([&] { return req.isDone(); }));
    EXPECT_FALSE(req.response().ok());
    EXPECT_NE(req.response().error.find("larger than 100"), std::string::npos) << req.response().error;
}

TEST_F(WebRequestTest, WorkerStepRunsOffTheMainThreadAndCanFailTheRequest) {
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> onMain{true};
    WebRequestOptions o = Quick();
    o.onWorker = [&](WebResponse& r) {
        onMain = std::this_thread::get_id() == mainThread;
        r.payload = static_cast<int>(r.body.size());
    };
    auto good = WebRequest::Get(server.Url("/hello"), {}, o);
    WebRequestOptions failing = Quick();
    failing.onWorker = [](WebResponse&) { throw std::runtime_error("bad picture"); };
    auto bad = WebRequest::Get(server.Url("/hello"), {}, failing);
    ASSERT_TRUE(Pump([&] { return good.isDone() && bad.isDone(); }));
    EXPECT_FALSE(onMain);
    EXPECT_EQ(std::any_cast<int>(good.response().payload), 13);
    EXPECT_FALSE(bad.response().ok());
    EXPECT_NE(bad.response().error.find("bad picture"), std::string::npos);
}

TEST_F(WebRequestTest, ThrowingCallbackIsLoggedAndOthersStillArrive) {
    bool second = false;
    WebRequest::Get(server.Url("/hello"), [](const WebResponse&) { throw std::runtime_error("boom"); }, Quick());
    auto b = WebRequest::Get(server.Url("/hello"), [&](const WebResponse&) { second = true; }, Quick());
    ASSERT_TRUE(Pump([&] { return b.isDone() && Net::PendingCount() == 0; }));
    EXPECT_TRUE(second);
    EXPECT_TRUE(Log::Contains("boom"));
}

TEST_F(WebRequestTest, ShutdownEndsPendingRequestsAndALaterRequestStartsAgain) {
    int calls = 0;
    auto hung = WebRequest::Get(server.Url("/hang"), [&](const WebResponse&) { ++calls; }, Quick(30.f));
    ASSERT_TRUE(Pump([&] { return server.Count("/hang") == 1; }));
    Net::Shutdown();
    EXPECT_FALSE(Net::WorkerRunning());
    EXPECT_TRUE(hung.isDone());
    EXPECT_TRUE(hung.response().cancelled);
    Net::Poll();
    EXPECT_EQ(calls, 0);

    auto again = WebRequest::Get(server.Url("/hello"), {}, Quick());
    ASSERT_TRUE(Pump([&] { return again.isDone(); }));
    EXPECT_TRUE(again.response().ok());
}

struct Fetcher : Behaviour {
    std::string url;
    std::string got;
    bool finished = false;
    Routine Fetch() {
        auto req = WebRequest::Get(url);
        co_await req.Wait();
        got = req.response().text();
        finished = true;
    }
    void Start() override { StartCoroutine(Fetch()); }
};

TEST_F(WebRequestTest, RoutineAwaitsARequest) {
    Time::Reset();
    Scene scene;
    scene.MakeActive();
    auto* fetcher = scene.CreateNode("fetcher")->AddComponent<Fetcher>();
    fetcher->url = server.Url("/hello");
    ASSERT_TRUE(Pump([&] {
        scene.Frame(1.f / 60.f);
        return fetcher->finished;
    }));
    EXPECT_EQ(fetcher->got, "hello, archer");

    // An empty handle does not hold a routine up.
    WebRequest none;
    EXPECT_FALSE(none.valid());
    EXPECT_TRUE(none.Wait().pred());
}

}  // namespace
