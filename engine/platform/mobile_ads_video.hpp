#pragma once
// Stand-in for a mobile ads SDK's rewarded video: Initialize, Load(adUnitId) that may fail to
// fill, Show() of the loaded video, and the SDK's events. On a video watched to its end it
// reports OnRewarded and then OnClosed; closed early, only OnClosed.
#include <functional>
#include <string>

#include "engine/platform/rewarded_video_provider.hpp"

namespace qv {

class MobileAdsVideo : public RewardedVideoProvider {
public:
    // Behaviour from settings "ads.mobileAds.*" over "ads.*".
    MobileAdsVideo();

    std::function<void()> OnLoaded;
    std::function<void(const std::string& error)> OnFailedToLoad;
    std::function<void()> OnOpened;
    std::function<void()> OnStarted;
    std::function<void(int amount)> OnRewarded;
    std::function<void()> OnClosed;

    // Required before loading; an empty id is refused with a log line.
    bool Initialize(const std::string& appId);
    bool isInitialized() const { return initialized_; }
    // Starts loading one video (loading goes on while another is shown). Reports OnLoaded or
    // OnFailedToLoad after the load delay. Ignored while a load is running or a video is loaded.
    void Load(const std::string& adUnitId);
    bool IsLoaded() const { return state_ == LoadState::Loaded; }
    bool isLoading() const { return state_ == LoadState::Loading; }
    int loadsStarted() const { return loadsStarted_; }
    // Shows the loaded video; false (log line, no reports) when none is loaded or one is showing.
    bool Show();
    void Close() override;
    void Update(float dt) override;

private:
    enum class LoadState { None, Loading, Loaded };
    void Fail(const std::string& error);
    bool initialized_ = false;
    LoadState state_ = LoadState::None;
    double loadTimer_ = 0.0;
    int loadsStarted_ = 0;
};

}  // namespace qv
