/*
 * Runs rewarded video shows over two providers and turns their reports into one answer for the
 * caller. Each request takes a new serial; the provider serving it is tied to that serial, and its
 * report starts a routine that waits a frame and compares the two, so a result for a replaced
 * request calls nobody. Awake has to come before Start, because it makes the providers that Start
 * wires up and Update then feeds with time. The remaining methods pass analytics events, store
 * pages and shares on to the platform.
 */
#include "services/manager_ads.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/application.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/templates.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/analytics.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/platform/url_opener.hpp"

using qv::Log;

void ManagerAds::Awake() {
    if (Ins && Ins != this) {
        // The first manager keeps serving; a second one would drive the providers twice.
        duplicate_ = true;
        Log::Warning("ads: a second ads manager was created; it removes itself");
        if (scene()) scene()->Destroy(this);
        return;
    }
    Ins = this;
    // Ids already set on the component win; the settings fill only the empty ones.
    if (ID_APP.empty()) ID_APP = qv::Settings::MobileAdsAppId();
    if (ID_REWARD.empty()) ID_REWARD = qv::Settings::MobileAdsRewardedUnitId();
    if (ID_VIDEO_SERVICE.empty()) ID_VIDEO_SERVICE = qv::Settings::VideoServiceGameId();
    if (ID_MORE.empty()) ID_MORE = qv::Settings::MoreGamesUrl();
    if (!rewardBasedVideo) rewardBasedVideo = std::make_unique<qv::MobileAdsVideo>();
    if (!videoService) videoService = std::make_unique<qv::VideoAdsService>();
}

void ManagerAds::Start() {
    // Awake returned early for a duplicate, before making its providers, so the pointers used
    // below would be null.
    if (duplicate_) return;
    // Starting from the present time keeps the first Update from counting everything before it as
    // one long step.
    lastUnscaledTime_ = qv::Time::unscaledTime;
    rewardBasedVideo->Initialize(ID_APP);
    // The handlers are set before the first load is asked for, so that its outcome cannot arrive
    // unheard.
    rewardBasedVideo->OnLoaded = [this] { RewardBasedVideo_OnAdLoaded(); };
    rewardBasedVideo->OnFailedToLoad = [this](const std::string& error) { HandleRewardBasedVideoFailedToLoad(error); };
    rewardBasedVideo->OnRewarded = [this](int amount) { HandleRewardBasedVideoRewarded(amount); };
    rewardBasedVideo->OnClosed = [this] { HandleRewardBasedVideoClosed(); };
    RequestRewardBasedVideo();
    if (videoService->IsSupported()) videoService->Initialize(ID_VIDEO_SERVICE);
}

void ManagerAds::Update() {
    if (duplicate_) return;
    const float now = qv::Time::unscaledTime;
    // A clock reading below the last one gives a step of zero: 10.0 after 10.5 would otherwise be
    // -0.5.
    const float dt = std::max(0.f, now - lastUnscaledTime_);
    lastUnscaledTime_ = now;
    rewardBasedVideo->Update(dt);
    videoService->Update(dt);
}

void ManagerAds::OnDestroy() {
    // A duplicate going away must leave the pointer to the serving manager alone.
    if (Ins == this) Ins = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Loading

void ManagerAds::RequestRewardBasedVideo() {
    if (rewardBasedVideo) rewardBasedVideo->Load(ID_REWARD);
}

void ManagerAds::RewardBasedVideo_OnAdLoaded() { currentRetryRewardedVideo = 0; }

void ManagerAds::HandleRewardBasedVideoFailedToLoad(const std::string& error) {
    // With maxRetryCount at 1, the first failure raises the count from 0 to 1 and loads again; the
    // second finds 1 < 1 false and stops. The count goes back to 0 only when a video loads.
    if (currentRetryRewardedVideo < maxRetryCount) {
        ++currentRetryRewardedVideo;
        Log::Info("ads: the rewarded video did not load (" + error + "); trying once more");
        RequestRewardBasedVideo();
    } else {
        Log::Info("ads: the rewarded video did not load (" + error + "); waiting for the next show");
    }
}

bool ManagerAds::IsRewardVideoAvailable() const {
    if (rewardBasedVideo && rewardBasedVideo->IsLoaded()) return true;
    return videoService && videoService->IsReady(kReadyPlacement);
}

// ---------------------------------------------------------------------------------------------
// Showing

qv::RewardedVideoProvider* ManagerAds::ShowingProvider() const {
    if (rewardBasedVideo && rewardBasedVideo->isShowing()) return rewardBasedVideo.get();
    if (videoService && videoService->isShowing()) return videoService.get();
    return nullptr;
}

void ManagerAds::CloseVideo() {
    if (auto* p = ShowingProvider()) p->Close();
}

void ManagerAds::ShowRewardedVideo(std::function<void(bool)> callback, std::function<void()> onFailed) {
    if (duplicate_) return;
    // From here on the result of an earlier request no longer matches and will be dropped. The
    // first request gets 1, so the owners' starting value 0 belongs to no request.
    const uint64_t id = ++showSerial_;
    // No reward is assumed until one is reported; a close that still finds this set answers the
    // caller with false.
    triggerCompleteMethod = true;
    OnCompleteMethod = std::move(callback);
    OnFailedMethod = std::move(onFailed);

    // A request while a video is on screen does not start a second one: the video now serves
    // the newer request, whose callbacks replaced the earlier ones.
    if (rewardBasedVideo->isShowing()) {
        // Without the new serial the video's result would count as an old one, and the newer
        // caller would never hear of it.
        mobileVideoOwner_ = id;
        Log::Info("ads: a new request takes over the video on screen");
        return;
    }
    if (videoService->isShowing()) {
        fallbackVideoOwner_ = id;
        Log::Info("ads: a new request takes over the video on screen");
        return;
    }
    // The SDK's video only when it holds one; asking it to show nothing would leave the request
    // without any answer.
    if (rewardBasedVideo->IsLoaded() && rewardBasedVideo->Show()) {
        mobileVideoOwner_ = id;
        return;
    }
    // An SDK that gave up after its retries loads again on the next show.
    if (!rewardBasedVideo->IsLoaded() && !rewardBasedVideo->isLoading()) RequestRewardBasedVideo();
    // A load started just above serves a later show; this request goes to the second service at
    // once instead of waiting for it.
    ShowRewardedVideoFallback();
}

void ManagerAds::ShowRewardedVideoFallback() {
    // Set before Show, so that an answer given from inside the call already carries this request's
    // serial.
    fallbackVideoOwner_ = showSerial_;
    videoService->Show(kShowPlacement, [this](qv::ShowResult result) { HandleShowResult(result); });
}

void ManagerAds::HandleRewardBasedVideoRewarded(int /*amount*/) {
    // Keeps the close that follows a reward from reporting the same show again as unrewarded.
    triggerCompleteMethod = false;
    RequestRewardBasedVideo();
    StartCoroutine(CompleteMethodRewardedVideo(true, mobileVideoOwner_));
}

void ManagerAds::HandleRewardBasedVideoClosed() {
    RequestRewardBasedVideo();
    if (triggerCompleteMethod) StartCoroutine(CompleteMethodRewardedVideo(false, mobileVideoOwner_));
}

void ManagerAds::HandleShowResult(qv::ShowResult result) {
    switch (result) {
        case qv::ShowResult::Finished:
            RequestRewardBasedVideo();
            StartCoroutine(CompleteMethodRewardedVideo(true, fallbackVideoOwner_));
            break;
        case qv::ShowResult::Skipped:
            RequestRewardBasedVideo();
            StartCoroutine(CompleteMethodRewardedVideo(false, fallbackVideoOwner_));
            break;
        case qv::ShowResult::Failed:
            // No load is asked for here, because ShowRewardedVideo did so already if the mobile
            // SDK was idle and held nothing.
            Log::Info("ads: no rewarded video from either provider");
            StartCoroutine(FailedMethodRewardedVideo(fallbackVideoOwner_));
            break;
    }
}

qv::Routine ManagerAds::CompleteMethodRewardedVideo(bool val, uint64_t show) {
    co_await qv::NextFrame{};
    // Say show 3 ends and, during the frame its result waits, a new request raises the serial to
    // 4. The callbacks stored by now belong to request 4, so the result of 3 must not touch them.
    if (show != showSerial_) {
        Log::Info("ads: a video result for an earlier request is dropped");
        co_return;
    }
    // The caller may have passed an empty completion, and calling an empty std::function throws.
    // The show is over all the same, so its failure callback goes too.
    if (!OnCompleteMethod) {
        OnFailedMethod = nullptr;
        co_return;
    }
    // Cleared before the call, so a callback that asks for the next video keeps its own.
    auto complete = std::exchange(OnCompleteMethod, nullptr);
    OnFailedMethod = nullptr;
    complete(val);
}

qv::Routine ManagerAds::FailedMethodRewardedVideo(uint64_t show) {
    co_await qv::NextFrame{};
    if (show != showSerial_) co_return;
    // Both callbacks are emptied before the call, so a new show asked for from inside it keeps the
    // ones it stores.
    auto failed = std::exchange(OnFailedMethod, nullptr);
    OnCompleteMethod = nullptr;
    if (failed) failed();
}

// ---------------------------------------------------------------------------------------------
// Analytics

void ManagerAds::LogEvent(const std::string& name) { qv::Analytics::LogEvent(name); }

void ManagerAds::LogEvent(const std::string& name, const std::string& name2, int index) {
    qv::Analytics::LogEvent(name, name2, index);
}

// ---------------------------------------------------------------------------------------------
// Store and share actions

void ManagerAds::RateApp() {
    const std::string package = qv::Settings::GetString("app.packageId");
    if (package.empty()) {
        Log::Warning("ads: no package id in the settings (app.packageId); the store page is not opened");
        return;
    }
    // A package id is dotted letters, digits and underscores; anything else would change the
    // address it is appended to.
    if (package.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._") !=
        std::string::npos) {
        Log::Warning("ads: the package id in the settings is not a package id; the store page is not opened");
        return;
    }
    qv::UrlOpener::Open(qv::Settings::StoreAppDetailsUrl() + package);
}

void ManagerAds::ShowMoregame() {
    // A square screen takes the horizontal panel. The names have to match those that
    // MoregameFull::RegisterTemplates registers, and that must have run before.
    const char* name = qv::Screen::height > qv::Screen::width ? "MoreGameFullVer" : "MoreGameFullHor";
    if (!qv::Instantiate(qv::Template(name), nullptr)) Log::Warning(std::string("ads: no panel template ") + name);
}

void ManagerAds::MoreGame() { qv::UrlOpener::Open(ID_MORE); }

void ManagerAds::ShareApp() { qv::ShareSheet::ShareText(qv::Settings::ShareLink(), ""); }
