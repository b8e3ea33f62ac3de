#pragma once
// What the desktop shows for the phone's ad and share screens, above every other panel: the
// rewarded video while a provider plays one (a dark backdrop, a moving picture, the seconds left
// until the reward and a close button that leaves the video early), and a short notice after a
// share. Built from content/ui/video_overlay.json when the component is created.
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"

namespace qv {
class Node;
class Text;
class Image;
class Button;
class Canvas;
class RewardedVideoProvider;
}  // namespace qv

class VideoOverlay : public qv::Behaviour {
  public:
    static inline VideoOverlay* instance = nullptr;
    static constexpr const char* kLayout = "ui/video_overlay.json";
    static constexpr const char* kSortingLayer = "Overlay";
    static constexpr int kSortingOrder = 1000;

    float noticeSeconds = 3.f;  // how long the share notice stays

    qv::Ref<qv::Canvas> canvas;
    qv::Ref<qv::Node> videoPanel, notice;
    qv::Ref<qv::Node> arrow, target, sun, cloudA, cloudB;
    qv::Ref<qv::Text> countdown;
    qv::Ref<qv::Image> progressFill;
    qv::Ref<qv::Button> closeButton;

    void Awake() override;
    // After the ads manager's Update, so a video that ended this frame is gone this frame.
    void LateUpdate() override;
    void OnDestroy() override;

    bool isVideoShown() const;
    bool isNoticeShown() const;
    // The whole seconds the countdown shows; 0 when hidden.
    int shownSeconds() const { return shownSeconds_; }
    // Shows the share notice for noticeSeconds of real time.
    void ShowNotice();

  private:
    void FollowVideo(const qv::RewardedVideoProvider& video);
    int shownSeconds_ = 0;
    float noticeUntil_ = -1.f;
};
