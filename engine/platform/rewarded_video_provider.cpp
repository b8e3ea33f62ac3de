#include "engine/platform/rewarded_video_provider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/platform/settings.hpp"

namespace qv {

// Unknown text leaves out untouched, which is how FromSettings keeps its default mode after a bad
// value.
bool ParseRewardedVideoMode(const std::string& text, RewardedVideoMode& out) {
    if (text == "instant") out = RewardedVideoMode::Instant;
    else if (text == "video" || text == "fill") out = RewardedVideoMode::Video;
    else if (text == "no-fill") out = RewardedVideoMode::NoFill;
    else return false;
    return true;
}

const char* RewardedVideoModeName(RewardedVideoMode mode) {
    switch (mode) {
        case RewardedVideoMode::Instant: return "instant";
        case RewardedVideoMode::Video: return "video";
        case RewardedVideoMode::NoFill: return "no-fill";
    }
    return "video";
}

RewardedVideoBehaviour RewardedVideoBehaviour::FromSettings(const std::string& provider) {
    // The choice is made field by field: with ads.videoService.fillRate set but no mode of its
    // own, the rate comes from there and the mode from ads.mode.
    auto key = [&](const std::string& field) {
        std::string own = "ads." + provider + "." + field;
        return Settings::Has(own) ? own : "ads." + field;
    };
    RewardedVideoBehaviour b;
    std::string mode = Settings::GetString(key("mode"), RewardedVideoModeName(b.mode));
    if (!ParseRewardedVideoMode(mode, b.mode))
        Log::Warning("rewarded video: unknown mode \"" + mode + "\" (instant, video, no-fill); using video");
    b.fillRate = std::clamp(Settings::GetFloat(key("fillRate"), b.fillRate), 0.f, 1.f);
    b.loadDelaySeconds = std::max(0.f, Settings::GetFloat(key("loadDelaySeconds"), b.loadDelaySeconds));
    b.videoSeconds = std::max(0.f, Settings::GetFloat(key("videoSeconds"), b.videoSeconds));
    b.rewardAmount = Settings::GetInt(key("rewardAmount"), b.rewardAmount);
    b.retrySeconds = std::max(0.1f, Settings::GetFloat(key("retrySeconds"), b.retrySeconds));
    return b;
}

void RewardedVideoProvider::SetBehaviour(const RewardedVideoBehaviour& behaviour) {
    behaviour_ = behaviour;
    behaviour_.fillRate = std::clamp(behaviour_.fillRate, 0.f, 1.f);
}

float RewardedVideoProvider::remainingSeconds() const {
    if (!showing_) return 0.f;
    return std::max(0.f, behaviour_.videoSeconds - static_cast<float>(elapsed_));
}

float RewardedVideoProvider::progress() const {
    if (!showing_) return 0.f;
    if (behaviour_.videoSeconds <= 0.f) return 1.f;
    return std::clamp(static_cast<float>(elapsed_ / behaviour_.videoSeconds), 0.f, 1.f);
}

bool RewardedVideoProvider::NextLoadFills() {
    if (behaviour_.mode == RewardedVideoMode::NoFill) return false;
    // Load n fills when the running total of the rate passes a whole number: evenly spread.
    double rate = behaviour_.fillRate;
    // At rate 0.25 the new totals for n = 0 to 3 round down to 0, 0, 0, 1, so the fourth load
    // fills. NoFill returns earlier and leaves the count alone.
    long n = loads_++;
    return std::floor((n + 1) * rate + 1e-9) > std::floor(n * rate + 1e-9);
}

void RewardedVideoProvider::StartVideo() {
    showing_ = true;
    elapsed_ = 0.0;
}

// Keeps returning true on later calls until StopVideo clears the flag, so the caller must stop the
// video at its end.
bool RewardedVideoProvider::AdvanceVideo(float dt) {
    if (!showing_) return false;
    elapsed_ += std::max(0.f, dt);
    // A little slack so that 300 frames of 1/60 s make exactly 5 s.
    return elapsed_ + 1e-5 >= behaviour_.videoSeconds;
}

void RewardedVideoProvider::Deliver() {
    if (queue_.empty()) return;  // the usual frame: an empty deque still allocates
    std::deque<std::function<void()>> now;
    // Handlers may queue more while this loop runs; those land in the emptied queue_ and leave the
    // iteration intact.
    now.swap(queue_);
    for (auto& report : now) {
        // Caught per report, so one throwing handler does not cost the reports behind it.
        try {
            report();
        } catch (const std::exception& ex) {
            Log::Error(std::string("rewarded video: a report handler threw: ") + ex.what());
        } catch (...) {
            Log::Error("rewarded video: a report handler threw");
        }
    }
}

}  // namespace qv
