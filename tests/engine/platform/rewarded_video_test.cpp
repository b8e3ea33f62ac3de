/*
 * Drives two rewarded-video providers with a fixed 1/60 s frame, so load delays, video lengths and
 * retries come out as exact frame numbers. Behaviour builds the settings for a run, and a recorder
 * wraps each provider, advancing its frame counter before each Update and tagging each report with
 * that number. The tests load, show and close videos through the recorder, then compare the
 * recorded list with timelines worked out by hand. Reports arrive during Update, not inside Load,
 * Show or Close, so a test must run at least one more frame before it can see the outcome of a
 * call.
 */
#include <string>
#include <vector>

#include "engine/platform/mobile_ads_video.hpp"
#include "engine/platform/video_ads_service.hpp"
#include "platform_test_support.hpp"

using namespace qv;
using qvtest::PlatformTest;

namespace {

// At this step half a second is 30 frames, two seconds 120 and five seconds 300; the frame numbers
// expected below are sums of these.
constexpr float kFrame = 1.f / 60.f;

// The fixed reward of 3 is what appears as "rewarded 3" in the timelines, and the 2 s retry delay
// sets when the second provider loads again after a failure.
RewardedVideoBehaviour Behaviour(RewardedVideoMode mode, float fill = 1.f, float delay = 0.5f, float length = 5.f) {
    RewardedVideoBehaviour b;
    b.mode = mode;
    b.fillRate = fill;
    b.loadDelaySeconds = delay;
    b.videoSeconds = length;
    b.rewardAmount = 3;
    b.retrySeconds = 2.f;
    return b;
}

// Provider A with every report written to a list, tagged with the frame it arrived in.
struct RecordedAds {
    MobileAdsVideo ads;
    std::vector<std::string> events;
    int frame = 0;
    explicit RecordedAds(const RewardedVideoBehaviour& b) {
        ads.SetBehaviour(b);
        ads.Initialize("app");
        // The tag captures this, and each handler keeps a copy of it, so a RecordedAds has to stay
        // where it was built: a copied or moved one would still write to the first object's list.
        auto tag = [this](const std::string& e) { events.push_back(std::to_string(frame) + ":" + e); };
        ads.OnLoaded = [tag] { tag("loaded"); };
        ads.OnFailedToLoad = [tag](const std::string& why) { tag("failed " + why); };
        ads.OnOpened = [tag] { tag("opened"); };
        ads.OnStarted = [tag] { tag("started"); };
        ads.OnRewarded = [tag](int n) { tag("rewarded " + std::to_string(n)); };
        ads.OnClosed = [tag] { tag("closed"); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counting before the Update makes a report from the very first call carry frame 1,
            // not 0.
            ++frame;
            ads.Update(kFrame);
        }
    }
    // Frames until the provider has loaded or failed, at most `limit`.
    void UntilLoadEnds(int limit = 600) {
        // The limit of 600 frames is ten seconds of game time; it keeps a load that never ends
        // from hanging the test.
        for (int i = 0; i < limit && ads.isLoading(); ++i) Frames(1);
    }
};

using RewardedVideoTest = PlatformTest;

// With a fill rate of 0.5 the first load fails and the second fills. Each takes 30 frames, so the
// reports land on frames 30 and 60.
TEST_F(RewardedVideoTest, FailedLoadThenRetryFills) {
    RecordedAds r(Behaviour(RewardedVideoMode::Video, 0.5f, 0.5f));
    r.ads.Load("unit");
    EXPECT_TRUE(r.ads.isLoading());
    r.Frames(29);
    EXPECT_TRUE(r.events.empty());  // the load takes half a second of game time
    r.Frames(1);
    ASSERT_EQ(r.events, (std::vector<std::string>{"30:failed no fill"}));
    EXPECT_FALSE(r.ads.IsLoaded());

    r.ads.Load("unit");  // the retry
    r.UntilLoadEnds();
    EXPECT_EQ(r.events.back(), "60:loaded");
    EXPECT_TRUE(r.ads.IsLoaded());
    EXPECT_EQ(r.ads.loadsStarted(), 2);
}

// Loading uses up frame 1, so the frame tags run one ahead of the video's own count: its 300th
// frame is tagged 301.
TEST_F(RewardedVideoTest, VideoCountsDownOnGameTimeThenRewardsAndCloses) {
    RecordedAds r(Behaviour(RewardedVideoMode::Video, 1.f, 0.f, 5.f));
    r.ads.Load("unit");
    r.Frames(1);
    ASSERT_TRUE(r.ads.IsLoaded());
    r.events.clear();

    ASSERT_TRUE(r.ads.Show());
    EXPECT_TRUE(r.events.empty());  // reports come from Update, never from Show
    EXPECT_TRUE(r.ads.isShowing());
    EXPECT_FALSE(r.ads.IsLoaded());  // a video is shown once
    EXPECT_FLOAT_EQ(r.ads.remainingSeconds(), 5.f);
    r.Frames(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"2:opened", "2:started"}));
    // The frame that reported the opening already counted as playing time: 1 + 149 = 150 frames,
    // which is 2.5 s and half of the video.
    r.Frames(149);
    EXPECT_NEAR(r.ads.remainingSeconds(), 2.5f, 1e-3f);
    EXPECT_NEAR(r.ads.progress(), 0.5f, 1e-4f);
    // This brings the video to 299 frames, one short of its end, so nothing new may be reported
    // yet.
    r.Frames(149);
    EXPECT_TRUE(r.ads.isShowing());
    EXPECT_EQ(r.events.size(), 2u);
    r.Frames(1);  // the 300th frame: five seconds
    EXPECT_EQ(r.events, (std::vector<std::string>{"2:opened", "2:started", "301:rewarded 3", "301:closed"}));
    EXPECT_FALSE(r.ads.isShowing());
    EXPECT_FLOAT_EQ(r.ads.remainingSeconds(), 0.f);
    EXPECT_FALSE(r.ads.Show());  // nothing loaded any more
    // Extra frames after the close show that the reward and the close are reported once.
    r.Frames(5);
    EXPECT_EQ(r.events.size(), 4u);
}

TEST_F(RewardedVideoTest, ClosedEarlyGivesNoReward) {
    RecordedAds r(Behaviour(RewardedVideoMode::Video, 1.f, 0.f, 5.f));
    r.ads.Load("unit");
    r.Frames(1);
    r.events.clear();
    ASSERT_TRUE(r.ads.Show());
    r.Frames(120);
    // Close takes effect at once for isShowing, but its report waits for the next Update: the load
    // took frame 1, the video ran up to frame 121, and the close is tagged 122.
    r.ads.Close();
    EXPECT_FALSE(r.ads.isShowing());
    r.Frames(1);
    // Ten more seconds is longer than the whole video, so a countdown that kept running after the
    // close would show up as a late reward.
    r.Frames(600);
    EXPECT_EQ(r.events, (std::vector<std::string>{"2:opened", "2:started", "122:closed"}));
}

// Instant mode still sends the full sequence of reports in its usual order, all within one Update.
// The load asked for during the show is answered in that same frame, after the close.
TEST_F(RewardedVideoTest, InstantModeAndLoadingDuringAShow) {
    RecordedAds r(Behaviour(RewardedVideoMode::Instant, 1.f, 0.f));
    r.ads.Load("unit");
    r.Frames(1);
    ASSERT_TRUE(r.ads.Show());
    r.ads.Load("unit");  // the game asks for the next video as soon as one is shown
    r.Frames(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"1:loaded", "2:opened", "2:started", "2:rewarded 3", "2:closed",
                                                  "2:loaded"}));
}

// NoFill mode fails each load even though the fill rate is 1. The other failures here, an empty
// unit id and a provider that was not initialised, also arrive through OnFailedToLoad during
// Update.
TEST_F(RewardedVideoTest, NoFillModeAndBadRequestsNeverLoad) {
    RecordedAds r(Behaviour(RewardedVideoMode::NoFill, 1.f, 0.f));
    for (int i = 0; i < 3; ++i) {
        r.ads.Load("unit");
        r.Frames(1);
    }
    EXPECT_EQ(r.events, (std::vector<std::string>{"1:failed no fill", "2:failed no fill", "3:failed no fill"}));
    EXPECT_FALSE(r.ads.Show());
    EXPECT_TRUE(Log::Contains("show with nothing loaded"));

    r.events.clear();
    // Going back to a mode that can fill leaves the empty unit id as the only cause of the next
    // failure.
    r.ads.SetMode(RewardedVideoMode::Video);
    r.ads.Load("");
    r.Frames(1);
    MobileAdsVideo fresh;
    std::string error;
    fresh.OnFailedToLoad = [&](const std::string& e) { error = e; };
    fresh.Load("unit");
    fresh.Update(kFrame);
    EXPECT_EQ(r.events, (std::vector<std::string>{"4:failed no ad unit id"}));
    EXPECT_EQ(error, "not initialised");
    EXPECT_FALSE(fresh.Initialize(""));
}

// The fill rate gives a fixed pattern instead of a random draw: at 0.25 three loads fail and the
// fourth fills, then the same again.
TEST_F(RewardedVideoTest, FillPatternFollowsTheRate) {
    RecordedAds r(Behaviour(RewardedVideoMode::Video, 0.25f, 0.f));
    std::string pattern;
    for (int i = 0; i < 8; ++i) {
        r.ads.Load("unit");
        r.Frames(1);
        pattern += r.ads.IsLoaded() ? 'F' : '-';
        if (r.ads.IsLoaded()) {
            // Showing and closing uses up the loaded video, so IsLoaded in the next round reflects
            // that round's own load.
            r.ads.Show();
            r.ads.Close();
            r.Frames(1);
        }
    }
    EXPECT_EQ(pattern, "---F---F");
}

// The second provider reads its own section over the shared one: mode and length come from
// videoService, while the load delay it does not mention stays at the shared 0.2.
TEST_F(RewardedVideoTest, BehaviourComesFromSettingsWithPerProviderValues) {
    qvtest::ScratchDir d;
    d.Write("s.json", R"({"ads": {"mode": "instant", "videoSeconds": 9, "loadDelaySeconds": 0.2,
                                  "videoService": {"mode": "no-fill", "videoSeconds": 4}}})");
    ASSERT_TRUE(Settings::Load(d / "s.json"));
    MobileAdsVideo a;
    VideoAdsService b;
    EXPECT_EQ(a.behaviour().mode, RewardedVideoMode::Instant);
    EXPECT_FLOAT_EQ(a.lengthSeconds(), 9.f);
    EXPECT_EQ(b.behaviour().mode, RewardedVideoMode::NoFill);
    EXPECT_FLOAT_EQ(b.lengthSeconds(), 4.f);
    EXPECT_FLOAT_EQ(b.behaviour().loadDelaySeconds, 0.2f);

    // An unknown mode name is logged and read as Video, here for a provider built after the
    // override.
    Settings::Override("ads.mode", "nonsense");
    MobileAdsVideo c;
    EXPECT_EQ(c.behaviour().mode, RewardedVideoMode::Video);
    EXPECT_TRUE(Log::Contains("unknown mode \"nonsense\""));
}

// Provider B.
struct RecordedService {
    VideoAdsService service;
    std::vector<std::string> results;
    int frame = 0;
    explicit RecordedService(const RewardedVideoBehaviour& b) { service.SetBehaviour(b); }
    std::function<void(ShowResult)> Record() {
        return [this](ShowResult r) { results.push_back(std::to_string(frame) + ":" + ShowResultName(r)); };
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame;
            service.Update(kFrame);
        }
    }
};

TEST_F(RewardedVideoTest, SecondServiceAnswersFinishedSkippedAndFailed) {
    RecordedService s(Behaviour(RewardedVideoMode::Video, 1.f, 0.5f, 2.f));
    // A show before Initialize still gets its answer, Failed, through the callback on the next
    // Update.
    s.service.Show("rewardedVideo", s.Record());  // not started
    s.Frames(1);
    EXPECT_EQ(s.results, (std::vector<std::string>{"1:Failed"}));

    ASSERT_TRUE(s.service.Initialize("game"));
    EXPECT_FALSE(s.service.IsReady("rewardVideo"));
    // No load is requested here: the service starts one by itself once initialised, and it is
    // ready 30 frames later, at frame 31.
    s.Frames(30);
    EXPECT_TRUE(s.service.IsReady("rewardVideo"));
    EXPECT_FALSE(s.service.IsReady(""));

    s.service.Show("rewardedVideo", s.Record());
    EXPECT_TRUE(s.service.isShowing());
    // A two-second video is 120 frames. Shown after frame 31, it is still running at 150 and
    // finishes at 151.
    s.Frames(119);
    EXPECT_EQ(s.results.size(), 1u);
    s.Frames(1);
    EXPECT_EQ(s.results.back(), "151:Finished");

    s.Frames(30);  // the next video loaded meanwhile
    ASSERT_TRUE(s.service.IsReady("rewardVideo"));
    s.service.Show("rewardedVideo", s.Record());
    // The second show starts after frame 181 and is closed after 191, so the skip is reported at
    // 192.
    s.Frames(10);
    s.service.Close();
    s.Frames(1);
    EXPECT_EQ(s.results.back(), "192:Skipped");
    s.Frames(200);
    EXPECT_EQ(s.results.size(), 3u);
}

TEST_F(RewardedVideoTest, SecondServiceRetriesAfterNoFillAndInstantFinishesAtOnce) {
    RecordedService s(Behaviour(RewardedVideoMode::Instant, 0.5f, 0.5f));
    ASSERT_TRUE(s.service.Initialize("game"));
    s.Frames(30);
    EXPECT_FALSE(s.service.IsReady("rewardVideo"));  // first load: no fill
    s.service.Show("rewardedVideo", s.Record());
    s.Frames(1);
    EXPECT_EQ(s.results.back(), "31:Failed");
    // The load failed at frame 30. Two seconds of waiting lead to 150 and half a second of loading
    // to 180; 31 frames have already run, so 149 remain.
    s.Frames(119 + 30);  // retry after 2 s, then half a second of loading
    ASSERT_TRUE(s.service.IsReady("rewardVideo"));
    s.service.Show("rewardedVideo", s.Record());
    EXPECT_FALSE(s.service.isShowing());
    s.Frames(1);
    EXPECT_EQ(s.results.back(), "181:Finished");
}

// Runs one script of loads, shows and closes twice on fresh providers and expects identical lists,
// frame tags included.
TEST_F(RewardedVideoTest, SameInputsGiveTheSameTimeline) {
    auto run = [] {
        RecordedAds r(Behaviour(RewardedVideoMode::Video, 0.5f, 0.3f, 1.5f));
        for (int round = 0; round < 6; ++round) {
            r.ads.Load("unit");
            r.UntilLoadEnds();
            if (r.ads.Show()) r.Frames(round % 2 ? 200 : 30);
            if (r.ads.isShowing()) r.ads.Close();
            r.Frames(1);
        }
        return r.events;
    };
    auto first = run();
    EXPECT_EQ(first, run());
    // Two empty timelines would also be equal, so the run has to have produced a fair number of
    // reports.
    EXPECT_GE(first.size(), 10u);
}

}  // namespace
