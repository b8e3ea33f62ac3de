#pragma once
// Stand-in for a second video ads service: Initialize(gameId) starts loading by itself,
// IsReady(placement), and Show(placement, onResult) answering Finished, Skipped (closed early)
// or Failed (nothing ready). A load that does not fill is tried again after retrySeconds.
#include <functional>
#include <string>

#include "engine/platform/rewarded_video_provider.hpp"

namespace qv {

enum class ShowResult { Failed, Skipped, Finished };
const char* ShowResultName(ShowResult result);

class VideoAdsService : public RewardedVideoProvider {
public:
    // Behaviour from settings "ads.videoService.*" over "ads.*".
    VideoAdsService();

    // Whether the service runs on this machine ("ads.videoService.supported").
    bool IsSupported() const;
    bool Initialize(const std::string& gameId);
    bool isInitialized() const { return initialized_; }
    // Any non-empty placement name shows the one video the service holds.
    bool IsReady(const std::string& placement) const;
    // The result is reported from a later Update, never inside Show.
    void Show(const std::string& placement, std::function<void(ShowResult)> onResult);
    void Close() override;
    void Update(float dt) override;

private:
    enum class AdState { None, Loading, Ready, Waiting };
    void StartLoad();
    void Answer(std::function<void(ShowResult)> onResult, ShowResult result);
    bool initialized_ = false;
    AdState state_ = AdState::None;
    double timer_ = 0.0;
    std::function<void(ShowResult)> onResult_;
};

}  // namespace qv
