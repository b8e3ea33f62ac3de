/*
 * Drives rewarded-video requests frame by frame: a test builds the services, waits until a
 * provider has a video, asks through ShowRewardedAd, then counts which callback ran and in which
 * frame. A result is reported in one frame and handed to the caller in the next, so the tests
 * check that nothing has run at the report and then take one more Step. rewardBasedVideo is asked
 * first, and videoService answers when that has nothing loaded. Provider modes are overridden
 * before Build. The later tests cover the overlay's picture, the page, share and score calls, and
 * what becomes of a second bridge or ads manager.
 */
#include <cmath>

#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_rect.hpp"
#include "services_fixture.hpp"

namespace {

using qv::Log;
using qv::Settings;
using qv::Time;

using BridgeTest = ServicesTest;

TEST_F(BridgeTest, AWatchedVideoPaysOnceOneFrameAfterTheReport) {
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    // Read once the first video has loaded, so a higher count at the end can come only from a load
    // started after the show.
    const int loadsBefore = ads->rewardBasedVideo->loadsStarted();
    Heard h;
    EXPECT_TRUE(bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed()));
    EXPECT_TRUE(Log::Contains("=====Rewarded Show success!====="));
    ASSERT_TRUE(ads->rewardBasedVideo->isShowing());

    // The SDK reports the reward and then the close in the frame the video ends.
    ASSERT_GT(StepUntil([&] { return !ads->rewardBasedVideo->isShowing(); }), 100);
    // StepUntil has just stopped in the frame that ended the video, so this is the frame of the
    // report and the payment is due in the next one.
    const long reportFrame = Time::frameCount;
    EXPECT_EQ(h.total(), 0);
    Step();
    EXPECT_EQ(h.rewarded, 1);
    EXPECT_EQ(h.frame, reportFrame + 1);
    // The long wait would expose a second payment, or the close that follows the reward being
    // passed on as a result of its own.
    Step(120);
    EXPECT_EQ(h.rewarded, 1);
    EXPECT_EQ(h.closed, 0);
    EXPECT_EQ(h.failed, 0);
    EXPECT_FALSE(ads->isShowPending());
    // A fresh video is loaded for the next offer.
    EXPECT_GT(ads->rewardBasedVideo->loadsStarted(), loadsBefore);
    EXPECT_TRUE(MobileLoaded());
}

// The parameter says whether the caller passes an OnClosed callback.
class EarlyClose : public ServicesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EarlyClose, AVideoLeftEarlyRunsOnlyOnClosedAndOnlyWhenGiven) {
    const bool withOnClosed = GetParam();
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    Heard h;
    // Without OnClosed, leaving early must stay silent: it may not fall back to OnFailed or pay
    // the reward.
    bridge->ShowRewardedAd(h.OnRewarded(), withOnClosed ? h.OnClosed() : nullptr, h.OnFailed());
    // Thirty frames are enough for the overlay to be up and well short of the video's end, which
    // takes more than 100 frames in the test above.
    Step(30);
    ASSERT_TRUE(overlay->isVideoShown());
    overlay->closeButton->onClick.Invoke();  // the overlay's close button
    Step();                                  // the SDK reports the close
    EXPECT_EQ(h.total(), 0);
    Step();
    EXPECT_EQ(h.closed, withOnClosed ? 1 : 0);
    Step(200);
    EXPECT_EQ(h.rewarded, 0);
    EXPECT_EQ(h.closed, withOnClosed ? 1 : 0);
    EXPECT_EQ(h.failed, 0);
    EXPECT_FALSE(overlay->isVideoShown());
    EXPECT_FALSE(ads->isShowPending());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutOnClosed, EarlyClose, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "WithOnClosed" : "WithoutOnClosed"); });

// With nothing from the SDK, the second service answers.
enum class End { WatchToTheEnd, Close, NothingThere };
// One outcome of the second service. serviceMode goes into the ads.videoService.mode setting, end
// says how the test behaves once the request is made, and the three numbers are the expected
// callback counts. They must add up to 1, because the test ends by checking the total.
struct ServiceCase {
    const char* name;
    const char* serviceMode;
    End end;
    int rewarded, closed, failed;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const ServiceCase& c, std::ostream* os) { *os << c.name; }

class SecondService : public ServicesTest, public ::testing::WithParamInterface<ServiceCase> {};

TEST_P(SecondService, FinishedSkippedOrFailed) {
    const ServiceCase& c = GetParam();
    // The first provider gets nothing to show, so a video in this test can come only from the
    // second service.
    Settings::Override("ads.mobileAds.mode", "no-fill");
    Settings::Override("ads.videoService.mode", c.serviceMode);
    Build();
    // The failing case would never become ready, so it runs a fixed 60 frames instead of waiting
    // for a condition.
    if (c.end != End::NothingThere) ASSERT_GE(StepUntil([&] { return ServiceReady(); }), 0);
    else Step(60);
    ASSERT_FALSE(MobileLoaded());
    Heard h;
    bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed());
    if (c.end == End::WatchToTheEnd) {
        ASSERT_TRUE(ads->videoService->isShowing());
        ASSERT_GT(StepUntil([&] { return !ads->videoService->isShowing(); }), 100);
        const long reportFrame = Time::frameCount;
        EXPECT_EQ(h.total(), 0);
        Step();
        EXPECT_EQ(h.frame, reportFrame + 1);
    } else if (c.end == End::Close) {
        Step(10);
        ASSERT_TRUE(overlay->isVideoShown());
        // Closes through the manager, where EarlyClose presses the overlay's button. The two
        // frames after it cover the report and the hand-over.
        ads->CloseVideo();
        Step(2);
    } else {
        EXPECT_FALSE(ads->videoService->isShowing());
        Step();  // the service answers Failed
        EXPECT_TRUE(Log::Contains("no rewarded video from either provider"));
        EXPECT_EQ(h.total(), 0);
        // The frame of the hand-over: the log line above marked the report, and the caller had
        // heard nothing by then.
        Step();
    }
    EXPECT_EQ(h.rewarded, c.rewarded);
    EXPECT_EQ(h.closed, c.closed);
    EXPECT_EQ(h.failed, c.failed);
    // A late extra callback of any kind would push the total above 1.
    Step(200);
    EXPECT_EQ(h.total(), 1);
}

// The last argument turns the case name into the test's suffix, as in
// Results/SecondService.FinishedSkippedOrFailed/Skipped, so a case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Results, SecondService,
                         ::testing::Values(ServiceCase{"Finished", "video", End::WatchToTheEnd, 1, 0, 0},
                                           ServiceCase{"Skipped", "video", End::Close, 0, 1, 0},
                                           ServiceCase{"Failed", "no-fill", End::NothingThere, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The video already running goes on, but its result now belongs to the later request: the second
// caller is paid once and the first hears nothing.
TEST_F(BridgeTest, ASecondRequestWhileTheVideoPlaysTakesItOver) {
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    Heard first, second;
    bridge->ShowRewardedAd(first.OnRewarded(), first.OnClosed(), first.OnFailed());
    Step(10);
    bridge->ShowRewardedAd(second.OnRewarded(), second.OnClosed(), second.OnFailed());
    EXPECT_FALSE(ads->videoService->isShowing());  // no second video on top of the first
    ASSERT_GE(StepUntil([&] { return !ads->isShowingVideo(); }), 0);
    Step(60);
    EXPECT_EQ(first.total(), 0);
    EXPECT_EQ(second.rewarded, 1);
    EXPECT_EQ(second.total(), 1);
}

TEST_F(BridgeTest, AResultReportedForTheFirstRequestDoesNotPayTheSecond) {
    Build();
    // Both providers must be loaded: the first plays for the first request, and the second request
    // needs the other one while the first is still fetching its next video.
    ASSERT_GE(StepUntil([&] { return MobileLoaded() && ServiceReady(); }), 0);
    Heard first, second;
    bridge->ShowRewardedAd(first.OnRewarded(), first.OnClosed());
    ASSERT_GE(StepUntil([&] { return !ads->isShowingVideo(); }), 0);
    // The first video's reward is reported; before it is handed over, a second request comes.
    bridge->ShowRewardedAd(second.OnRewarded(), second.OnClosed());
    // In this frame the first reward would have been handed over. It must reach neither caller:
    // the first was replaced, and the second has not watched anything yet.
    Step();
    EXPECT_EQ(first.total(), 0);
    EXPECT_EQ(second.total(), 0);
    // The second request plays its own video (the SDK is still loading its next one).
    ASSERT_TRUE(ads->videoService->isShowing());
    ASSERT_GE(StepUntil([&] { return !ads->isShowingVideo(); }), 0);
    Step();
    EXPECT_EQ(first.total(), 0);
    EXPECT_EQ(second.rewarded, 1);
    EXPECT_EQ(second.total(), 1);
}

// Both requests are made with no Step between them, so the second replaces the first before any
// failure is handed over. A failure left over from the first must not be counted against the
// second, hence exactly one.
TEST_F(BridgeTest, TwoFailingRequestsInOneFrameFailTheSecondOnce) {
    Settings::Override("ads.mode", "no-fill");
    Build();
    Step(60);
    Heard first, second;
    bridge->ShowRewardedAd(first.OnRewarded(), first.OnClosed(), first.OnFailed());
    bridge->ShowRewardedAd(second.OnRewarded(), second.OnClosed(), second.OnFailed());
    Step(10);
    EXPECT_EQ(first.total(), 0);
    EXPECT_EQ(second.failed, 1);
    EXPECT_EQ(second.total(), 1);
}

TEST_F(BridgeTest, AFailedLoadIsTriedOnceMoreThenLeftUntilTheNextShow) {
    Settings::Override("ads.mode", "no-fill");
    Build();
    // Build alone starts a load, before any request is made.
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 1);
    Step(45);  // the first load fails after 0.5 s and is tried again
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 2);
    EXPECT_EQ(ads->currentRetryRewardedVideo, 1);
    Step(600);  // the retry failed too: nothing more
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 2);
    EXPECT_FALSE(ads->rewardBasedVideo->isLoading());

    // The next show asks again; that load, failing, is not retried (the retry is spent).
    Heard h;
    bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed());
    // The load starts inside the ShowRewardedAd call itself, with no Step needed.
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 3);
    Step(600);
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 3);
}

// Load 1 fails and uses the one retry, then load 2 fills. The count must go back to 0, or a later
// failed load would find its retry already spent.
TEST_F(BridgeTest, ARetryThatFillsResetsTheRetryCount) {
    Settings::Override("ads.mobileAds.fillRate", "0.5");  // fail, fill, fail, fill, ...
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 2);
    EXPECT_EQ(ads->currentRetryRewardedVideo, 0);
}

TEST_F(BridgeTest, NoVideoAnywhereReportsTheFailureToTheCaller) {
    Settings::Override("ads.mode", "no-fill");
    Build();
    Step(120);
    Heard h;
    // The return value is true although no video exists: it tells that the request was taken, and
    // the outcome comes through the callbacks.
    EXPECT_TRUE(bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed()));
    EXPECT_FALSE(overlay->isVideoShown());
    ASSERT_GE(StepUntil([&] { return Log::Contains("no rewarded video from either provider"); }), 0);
    const long reportFrame = Time::frameCount;
    EXPECT_EQ(h.total(), 0);
    Step();
    EXPECT_EQ(h.failed, 1);
    EXPECT_EQ(h.frame, reportFrame + 1);
    Step(120);
    EXPECT_EQ(h.total(), 1);
    // Callers that gave no failure callback hear nothing, as before.
    Heard quiet;
    // OnClosed is null and OnFailed is left out. The request must still be ended inside the
    // manager, or isShowPending would stay true.
    bridge->ShowRewardedAd(quiet.OnRewarded(), nullptr);
    Step(10);
    EXPECT_EQ(quiet.total(), 0);
    EXPECT_FALSE(ads->isShowPending());
}

// The bridge is put in the scene by hand, with no ads manager beside it. The failure still waits
// for the next frame, so callers see the same timing as with a real provider and are not called
// back from inside their own call.
TEST_F(BridgeTest, WithoutAnAdsManagerTheRequestFailsNextFrame) {
    Node* n = scene.CreateNode("Bridge");
    bridge = n->AddComponent<BridgeController>();
    Step();
    Heard h;
    EXPECT_TRUE(bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed()));
    EXPECT_EQ(h.total(), 0);
    Step();
    EXPECT_EQ(h.failed, 1);
    // A request with no callbacks at all must pass quietly. The total staying at 1 also shows that
    // the earlier caller's OnFailed is not run again.
    EXPECT_TRUE(bridge->ShowRewardedAd(nullptr, nullptr, nullptr));
    Step(2);
    EXPECT_EQ(h.total(), 1);
}

TEST_F(BridgeTest, InstantModePaysWithoutAnOverlay) {
    Settings::Override("ads.mode", "instant");
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    Heard h;
    bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed(), h.OnFailed());
    Step();  // reported
    EXPECT_EQ(h.total(), 0);
    EXPECT_FALSE(overlay->isVideoShown());
    Step();  // handed over
    EXPECT_EQ(h.rewarded, 1);
    Step(60);
    EXPECT_EQ(h.total(), 1);
    EXPECT_FALSE(overlay->isVideoShown());
}

TEST_F(BridgeTest, TheOverlayShowsAMovingPictureACountdownAndACloseButton) {
    Build();
    ASSERT_GE(StepUntil([&] { return MobileLoaded(); }), 0);
    ASSERT_TRUE(overlay->canvas);
    EXPECT_FALSE(overlay->isVideoShown());
    Heard h;
    bridge->ShowRewardedAd(h.OnRewarded(), h.OnClosed());
    Step();
    ASSERT_TRUE(overlay->isVideoShown());
    // Above every other canvas.
    Node* ui = scene.CreateNode("UI");
    auto* menu = ui->AddComponent<qv::Canvas>();
    // A high order in the menu's own canvas must not lift it above the video: the overlay has to
    // come last in Ordered, which its sorting layer provides.
    menu->sortingOrder = 500;
    auto ordered = qv::Canvas::Ordered(&scene);
    ASSERT_FALSE(ordered.empty());
    EXPECT_EQ(ordered.back(), overlay->canvas.get());
    EXPECT_EQ(overlay->canvas->sortingLayer, "Overlay");

    // The countdown shows whole seconds. One frame after the request it reads 2, and after 76
    // frames (1 + 30 + 45) it reads 1.
    EXPECT_EQ(overlay->shownSeconds(), 2);
    EXPECT_EQ(overlay->countdown->text, "Reward in 2 s");
    // Position and fill are sampled before 30 more frames, so the checks below compare two moments
    // of the same video.
    const qv::Vec2 arrowAt = overlay->arrow->GetComponent<qv::UIRect>()->anchoredPosition();
    const float fillAt = overlay->progressFill->fillAmount;
    Step(30);
    EXPECT_NE(overlay->arrow->GetComponent<qv::UIRect>()->anchoredPosition().x, arrowAt.x);
    EXPECT_GT(overlay->progressFill->fillAmount, fillAt);
    Step(45);
    EXPECT_EQ(overlay->countdown->text, "Reward in 1 s");
    // The way out must stay usable while the video is still running, not just at its end.
    EXPECT_TRUE(overlay->closeButton->node()->activeInHierarchy());
    EXPECT_TRUE(overlay->closeButton->IsInteractable());
    ASSERT_GE(StepUntil([&] { return !overlay->isVideoShown(); }), 0);
    Step();
    EXPECT_EQ(h.rewarded, 1);
}

TEST_F(BridgeTest, RatePagesAndShareRunTheirCallbackAtOnceWhateverHappensOutside) {
    Build(false);
    // Addresses the opener refuses: the callbacks still run, before the action.
    Settings::Override("pages.rating", "file:///etc/passwd");
    Settings::Override("pages.social.0", "javascript:alert(1)");
    Settings::Override("pages.social.1", "");
    struct Case {
        const char* name;
        std::function<void(BridgeController::Callback)> call;
        const char* logLine;
    };
    const Case cases[] = {
        {"rate", [&](auto cb) { bridge->RateGame(cb); }, "=====Rate Success====="},
        {"share", [&](auto cb) { bridge->ShareGame(cb); }, "=====Share Success====="},
        {"facebook", [&](auto cb) { bridge->ShowFacebook(cb); }, "=====Show Facebook Success====="},
        {"instagram", [&](auto cb) { bridge->ShowInstagram(cb); }, "=====Show Instagram Success====="},
        {"twitter", [&](auto cb) { bridge->ShowTwitter(cb); }, "=====Show Twitter Success====="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at zero for each case and is read straight after the call with no Step between,
        // so the callback has to run inside the call.
        int ran = 0;
        c.call([&] { ++ran; });
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(Log::Contains(c.logLine));
        c.call(nullptr);  // an absent callback is fine
    }
    EXPECT_TRUE(qv::UrlOpener::Opened().empty());
    // Five cases called twice make ten calls. Six of them end in a refused address and none in an
    // opened one.
    EXPECT_EQ(qv::UrlOpener::Refused().size(), 6u);
    Step(2);  // the share found no way to capture the frame: nothing was shared
    EXPECT_TRUE(qv::ShareSheet::Shared().empty());

    bridge->PublishHighScore(42);
    EXPECT_TRUE(Log::Contains("=====Publish Score:42Success====="));
    bridge->ShowLeaderBoard();
    EXPECT_TRUE(Log::Contains("=====Show Leaderboard success!====="));
}

TEST_F(BridgeTest, ALaterBridgeOrAdsManagerRemovesItself) {
    Build(false);
    Node* other = scene.CreateNode("MoreServices");
    auto* bridge2 = other->AddComponent<BridgeController>();
    auto* ads2 = other->AddComponent<ManagerAds>();
    EXPECT_EQ(BridgeController::instance, bridge);
    EXPECT_EQ(ManagerAds::Ins, ads);
    // Removal is only marked here and carried out by a later frame. The static pointers must keep
    // naming the first pair in the meantime, which is why they are checked both before and after
    // the 60 frames.
    EXPECT_TRUE(bridge2->destroyPending());
    EXPECT_TRUE(ads2->destroyPending());
    Step(60);
    // Just the two surplus components go. The node that carried them stays in the scene and can
    // still be asked.
    EXPECT_EQ(other->GetComponent<BridgeController>(), nullptr);
    EXPECT_EQ(other->GetComponent<ManagerAds>(), nullptr);
    EXPECT_EQ(BridgeController::instance, bridge);
    EXPECT_EQ(ManagerAds::Ins, ads);
    // Only one manager drives the providers.
    EXPECT_EQ(ads->rewardBasedVideo->loadsStarted(), 1);
}

}  // namespace
