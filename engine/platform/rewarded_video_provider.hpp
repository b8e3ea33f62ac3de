#pragma once
// Desktop stand-ins for rewarded-video services. A "video" is an in-game overlay of N seconds
// that the game draws from isShowing()/progress()/remainingSeconds() and may close early.
// Providers advance only in Update(dt) with the game's frame time and report only from there,
// on the main thread, so runs are reproducible. Fill is a fixed pattern from the fill rate
// (rate 0.5: fail, fill, fail, fill, ...), not a random draw.
#include <deque>
#include <functional>
#include <string>

namespace qv {

enum class RewardedVideoMode {
    Instant,  // a shown video is watched at once
    Video,    // a timed overlay the player watches or closes
    NoFill,   // nothing ever loads
};

bool ParseRewardedVideoMode(const std::string& text, RewardedVideoMode& out);
const char* RewardedVideoModeName(RewardedVideoMode mode);

struct RewardedVideoBehaviour {
    RewardedVideoMode mode = RewardedVideoMode::Video;
    float fillRate = 1.f;          // share of loads that fill, 0..1
    float loadDelaySeconds = 1.f;  // game time a load takes
    float videoSeconds = 15.f;     // length of a video
    int rewardAmount = 1;
    float retrySeconds = 30.f;     // wait before a self-loading provider tries again after no fill

    // "ads.<provider>.<field>" when set, else "ads.<field>", else the defaults.
    static RewardedVideoBehaviour FromSettings(const std::string& provider);
};

class RewardedVideoProvider {
public:
    virtual ~RewardedVideoProvider() = default;

    void SetBehaviour(const RewardedVideoBehaviour& behaviour);
    const RewardedVideoBehaviour& behaviour() const { return behaviour_; }
    void SetMode(RewardedVideoMode mode) { behaviour_.mode = mode; }

    // The overlay.
    bool isShowing() const { return showing_; }
    float lengthSeconds() const { return behaviour_.videoSeconds; }
    float elapsedSeconds() const { return static_cast<float>(elapsed_); }
    float remainingSeconds() const;
    float progress() const;  // 0..1

    // Advances loads and the video by the game's frame time, then reports what happened.
    virtual void Update(float dt) = 0;
    // The player leaves the video before its end.
    virtual void Close() = 0;

protected:
    // The fill decision of the next load, from the fill rate and the loads made so far.
    bool NextLoadFills();
    void StartVideo();
    // Adds dt to a running video; true when it has just reached its end.
    bool AdvanceVideo(float dt);
    void StopVideo() { showing_ = false; }
    // Reports are queued and delivered in order by Deliver(), called at the end of Update; a
    // report queued while delivering waits for the next Update.
    void Queue(std::function<void()> report) { queue_.push_back(std::move(report)); }
    void Deliver();

    RewardedVideoBehaviour behaviour_;

private:
    bool showing_ = false;
    double elapsed_ = 0.0;
    long loads_ = 0;
    std::deque<std::function<void()>> queue_;
};

}  // namespace qv
