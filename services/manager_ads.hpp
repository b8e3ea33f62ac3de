#pragma once
// Drives the two rewarded-video providers: the mobile ads SDK first, the second video service as
// the fallback. A provider's report never reaches game code directly: it starts a routine that
// hands the result over one frame later, on the main thread. A failed show (nothing to show from
// either provider) is reported too, so a caller waiting on the video can carry on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/execution_order.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/platform/mobile_ads_video.hpp"
#include "engine/platform/video_ads_service.hpp"

class ManagerAds : public qv::Behaviour {
  public:
    static inline ManagerAds* Ins = nullptr;
    // Placements of the second service.
    static constexpr const char* kReadyPlacement = "rewardVideo";
    static constexpr const char* kShowPlacement = "rewardedVideo";

    // Ids of the deployment, from the settings when the manager is created.
    std::string ID_APP, ID_REWARD, ID_VIDEO_SERVICE;
    // The store's developer account (a page address in the settings).
    std::string ID_MORE;

    // The providers, made when the manager is created (behaviour from the settings) and started
    // when it first runs.
    std::unique_ptr<qv::MobileAdsVideo> rewardBasedVideo;
    std::unique_ptr<qv::VideoAdsService> videoService;

    // The pending show's completion (true: rewarded) and its failure report; absent when no show
    // is pending. A new show replaces both.
    std::function<void(bool)> OnCompleteMethod;
    std::function<void()> OnFailedMethod;
    bool triggerCompleteMethod = false;
    int maxRetryCount = 1;
    int currentRetryRewardedVideo = 0;

    int ExecutionOrder() const override { return ExecutionOrder::ManagerAds; }
    void Awake() override;
    void Start() override;
    // Advances both providers by the real frame time (a video plays on whatever the game's clock
    // does) and lets them report.
    void Update() override;
    void OnDestroy() override;

    void ShowRewardedVideo(std::function<void(bool)> callback, std::function<void()> onFailed = nullptr);
    bool IsRewardVideoAvailable() const;
    void RequestRewardBasedVideo();
    void ShowRewardedVideoFallback();

    // The mobile SDK's events.
    void RewardBasedVideo_OnAdLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& error);
    void HandleRewardBasedVideoRewarded(int amount);
    void HandleRewardBasedVideoClosed();
    // The second service's answer.
    void HandleShowResult(qv::ShowResult result);

    // Waits one frame, then hands `val` to the pending completion of show `show` and clears it.
    // A result for a show that has since been replaced is dropped.
    qv::Routine CompleteMethodRewardedVideo(bool val, uint64_t show);
    // The same for a show that could not start.
    qv::Routine FailedMethodRewardedVideo(uint64_t show);

    // The video on screen, from either provider; null when none plays.
    qv::RewardedVideoProvider* ShowingProvider() const;
    bool isShowingVideo() const { return ShowingProvider() != nullptr; }
    // The player leaves the video on screen before its end.
    void CloseVideo();
    bool isShowPending() const { return static_cast<bool>(OnCompleteMethod) || static_cast<bool>(OnFailedMethod); }

    // Analytics events (the JSON-lines event log of the analytics stand-in). The service is one
    // per process, so no manager object is needed to send.
    static void LogEvent(const std::string& name);
    // With one integer parameter named `name2`.
    static void LogEvent(const std::string& name, const std::string& name2, int index);

    // Opens the full-screen cross-promotion panel for the screen's orientation
    // ("MoreGameFullVer" when taller than wide, else "MoreGameFullHor").
    void ShowMoregame();

    // Store and share actions for scene controls.
    void RateApp();
    void MoreGame();
    void ShareApp();

  private:
    bool duplicate_ = false;
    float lastUnscaledTime_ = 0.f;
    uint64_t showSerial_ = 0;       // the latest request
    uint64_t mobileVideoOwner_ = 0; // the request the mobile video on screen (or just ended) serves
    uint64_t fallbackVideoOwner_ = 0;  // the same for the second service (also its failed shows)
};
