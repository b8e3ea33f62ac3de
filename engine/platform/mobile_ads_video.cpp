/*
 * Plays the part of a rewarded video service with a load timer and a set of callbacks. Initialize
 * must succeed before Load has any effect; Update then turns Loading into Loaded or back into
 * None, and Show uses up the loaded video. Reports are handed to Queue instead of being called on
 * the spot, and Update ends with Deliver.
 */
#include "engine/platform/mobile_ads_video.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace qv {

MobileAdsVideo::MobileAdsVideo() { SetBehaviour(RewardedVideoBehaviour::FromSettings("mobileAds")); }

bool MobileAdsVideo::Initialize(const std::string& appId) {
    if (appId.empty()) {
        Log::Warning("rewarded video: no application id; the ads service is not started");
        return false;
    }
    initialized_ = true;
    return true;
}

void MobileAdsVideo::Fail(const std::string& error) {
    // The text is copied because the report outlives this call. The handler is looked up when the
    // report runs, so one assigned in the meantime is used.
    Queue([this, error] {
        if (OnFailedToLoad) OnFailedToLoad(error);
    });
}

void MobileAdsVideo::Load(const std::string& adUnitId) {
    if (!initialized_) {
        Log::Warning("rewarded video: load before the ads service was started");
        Fail("not initialised");
        return;
    }
    if (adUnitId.empty()) {
        Log::Warning("rewarded video: load without an ad unit id");
        Fail("no ad unit id");
        return;
    }
    if (state_ != LoadState::None) return;
    state_ = LoadState::Loading;
    loadTimer_ = 0.0;
    ++loadsStarted_;
}

bool MobileAdsVideo::Show() {
    if (isShowing()) {
        Log::Warning("rewarded video: show while a video is showing");
        return false;
    }
    if (state_ != LoadState::Loaded) {
        Log::Warning("rewarded video: show with nothing loaded");
        return false;
    }
    // Clearing the state here also lets a Load be accepted while this video is showing.
    state_ = LoadState::None;  // a video is shown once
    const int amount = behaviour_.rewardAmount;
    Queue([this] {
        if (OnOpened) OnOpened();
    });
    Queue([this] {
        if (OnStarted) OnStarted();
    });
    // Instant mode queues reward and close right away and never calls StartVideo.
    if (behaviour_.mode == RewardedVideoMode::Instant) {
        Queue([this, amount] {
            if (OnRewarded) OnRewarded(amount);
        });
        Queue([this] {
            if (OnClosed) OnClosed();
        });
    } else {
        StartVideo();
    }
    return true;
}

void MobileAdsVideo::Close() {
    // Queues no reward, and leaves state_ alone so that a video loaded during the show is kept.
    if (!isShowing()) return;
    StopVideo();
    Queue([this] {
        if (OnClosed) OnClosed();
    });
}

void MobileAdsVideo::Update(float dt) {
    dt = std::max(0.f, dt);
    if (state_ == LoadState::Loading) {
        loadTimer_ += dt;
        // The small allowance absorbs rounding in the summed steps: 0.999995 already satisfies a
        // delay of 1 second.
        if (loadTimer_ + 1e-5 >= behaviour_.loadDelaySeconds) {
            if (NextLoadFills()) {
                state_ = LoadState::Loaded;
                Queue([this] {
                    if (OnLoaded) OnLoaded();
                });
            } else {
                state_ = LoadState::None;
                Fail("no fill");
            }
        }
    }
    if (AdvanceVideo(dt)) {
        StopVideo();
        const int amount = behaviour_.rewardAmount;
        // The SDK reports the reward before the close.
        Queue([this, amount] {
            if (OnRewarded) OnRewarded(amount);
        });
        Queue([this] {
            if (OnClosed) OnClosed();
        });
    }
    Deliver();
}

}  // namespace qv
