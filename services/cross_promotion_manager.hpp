#pragma once
// The video and banner channel on screen: a promotional video played on a panel (its sound only
// when the effects switch is on), a banner picture, a tap that opens the quick link, and the
// close button. Hidden in play unless the stored switches say otherwise.
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/video/video_player.hpp"

namespace qv {
class AudioSource;
class Node;
}  // namespace qv

class CrossPromotionManager : public qv::Behaviour {
  public:
    static inline CrossPromotionManager* instance = nullptr;

    // The player of the panel's video; its picture shows on meshVideo, the first child of the
    // player's node, under the video panel.
    std::unique_ptr<qv::VideoPlayer> videoPlayer;
    qv::Ref<qv::RawImage> meshVideo;
    qv::Ref<qv::Node> videoPanel;
    qv::Ref<qv::AudioSource> videoSound;

    // Builds the panel from content/ui under `parent` (inactive until a video shows).
    static CrossPromotionManager* Build(qv::Node* parent);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ShowVideo111();
    void ShowVideo();
    void ResizeVideo();
    void ShowBanner(qv::RawImage* image);
    void clickCrossPromotionGame();
    void PressedCloseVideo();
    // Starts playing a kept video file on the panel.
    void PlayFile(const std::string& path);

  private:
    bool duplicate_ = false;
    bool soundStarted_ = false;
    float lastUnscaledTime_ = 0.f;
    qv::VideoPlayer::State reported_ = qv::VideoPlayer::State::Idle;  // the last state logged
};
