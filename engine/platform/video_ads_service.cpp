/*
 * Simulates an ad service holding one video, which goes from Loading to Ready or, when the load
 * does not fill, to Waiting and back to Loading. Update drives these timers and the playing video,
 * so nothing becomes ready without it. Results are queued by Answer, and Update calls Deliver
 * last.
 */
#include "engine/platform/video_ads_service.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/platform/settings.hpp"

namespace qv {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

VideoAdsService::VideoAdsService() { SetBehaviour(RewardedVideoBehaviour::FromSettings("videoService")); }

bool VideoAdsService::IsSupported() const { return Settings::GetBool("ads.videoService.supported", true); }

bool VideoAdsService::Initialize(const std::string& gameId) {
    if (gameId.empty()) {
        Log::Warning("video service: no game id; the service is not started");
        return false;
    }
    // A repeated call succeeds without restarting the load under way.
    if (initialized_) return true;
    initialized_ = true;
    StartLoad();
    return true;
}

void VideoAdsService::StartLoad() {
    state_ = AdState::Loading;
    timer_ = 0.0;
}

bool VideoAdsService::IsReady(const std::string& placement) const {
    return initialized_ && !placement.empty() && state_ == AdState::Ready;
}

void VideoAdsService::Answer(std::function<void(ShowResult)> onResult, ShowResult result) {
    // Calling an empty std::function would throw, so a missing callback is dropped here.
    if (!onResult) return;
    Queue([onResult = std::move(onResult), result] { onResult(result); });
}

void VideoAdsService::Show(const std::string& placement, std::function<void(ShowResult)> onResult) {
    if (isShowing() || !IsReady(placement)) {
        Log::Info("video service: nothing to show for placement \"" + placement + "\"");
        Answer(std::move(onResult), ShowResult::Failed);
        return;
    }
    // This also uses up the Ready state: IsReady is false until a later Update completes the new
    // load, in Instant mode too.
    StartLoad();  // the next video loads while this one plays
    if (behaviour_.mode == RewardedVideoMode::Instant) {
        Answer(std::move(onResult), ShowResult::Finished);
        return;
    }
    onResult_ = std::move(onResult);
    StartVideo();
}

void VideoAdsService::Close() {
    if (!isShowing()) return;
    StopVideo();
    // The exchange empties the slot as it takes the callback, so one Show is not answered twice.
    Answer(std::exchange(onResult_, nullptr), ShowResult::Skipped);
}

void VideoAdsService::Update(float dt) {
    // A negative step counts as zero, so the timers cannot run backwards.
    dt = std::max(0.f, dt);
    if (state_ == AdState::Loading || state_ == AdState::Waiting) {
        timer_ += dt;
        // The small tolerance absorbs rounding in the summed steps: for a 1 s delay, 0.999995 is
        // enough. Time left over is dropped, so one long step makes at most one state change.
        if (state_ == AdState::Loading && timer_ + 1e-5 >= behaviour_.loadDelaySeconds) {
            state_ = NextLoadFills() ? AdState::Ready : AdState::Waiting;
            timer_ = 0.0;
        } else if (state_ == AdState::Waiting && timer_ + 1e-5 >= behaviour_.retrySeconds) {
            StartLoad();
        }
    }
    if (AdvanceVideo(dt)) {
        StopVideo();
        Answer(std::exchange(onResult_, nullptr), ShowResult::Finished);
    }
    Deliver();
}

}  // namespace qv
