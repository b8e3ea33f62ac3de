/*
 * Builds the overlay from a layout file, then each LateUpdate compares it with the provider
 * ManagerAds reports as showing and opens, animates or hides the video panel to match. The panel
 * keeps no playing state of its own: the whole animation is computed from the video's elapsed
 * seconds. The share notice is separate; the share sheet's handler opens it and a real-time
 * deadline closes it. Parts the layout lacks are skipped.
 */
#include "services/video_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "core/content_files.hpp"
#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/rewarded_video_provider.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_rect.hpp"
#include "services/manager_ads.hpp"

namespace {

// The picture's motion, in the layout's units (the picture is 880 x 495; x from its left edge,
// y from its middle).
constexpr float kFlightSeconds = 1.2f;  // an arrow's flight across the picture
// The difference from kFlightSeconds, 0.5 s, is how long the arrow rests in the target before the
// next flight.
constexpr float kCycleSeconds = 1.7f;   // flight plus the moment it sticks in the target
constexpr qv::Vec2 kTipFrom{150.f, 20.f};
constexpr qv::Vec2 kTipTo{752.f, 12.f};  // just inside the target's bull's-eye
constexpr float kArc = 95.f;             // height of the flight's arc
constexpr float kTipToCentre = 72.f;     // the arrow's centre trails its tip by this much

// A missing node or one without a UIRect is ignored, so callers need no checks of their own.
void Place(const qv::Ref<qv::Node>& node, qv::Vec2 at) {
    if (!node) return;
    if (auto* rect = node->GetComponent<qv::UIRect>()) rect->SetAnchoredPosition(at);
}

}  // namespace

void VideoOverlay::Awake() {
    if (!instance) instance = this;
    qv::Node* root = qv::UILayout::Load(ContentFiles::Path(kLayout), node());
    if (!root) {
        qv::Log::Error("video overlay: the layout did not load; videos play without a picture");
        return;
    }
    canvas = root->GetComponent<qv::Canvas>();
    if (canvas) {
        canvas->sortingLayer = kSortingLayer;
        canvas->sortingOrder = kSortingOrder;
    }
    videoPanel = qv::UILayout::Find(root, "Video");
    notice = qv::UILayout::Find(root, "Notice");
    arrow = qv::UILayout::Find(root, "Video/Screen/Arrow");
    target = qv::UILayout::Find(root, "Video/Screen/Target");
    sun = qv::UILayout::Find(root, "Video/Screen/Sun");
    cloudA = qv::UILayout::Find(root, "Video/Screen/CloudA");
    cloudB = qv::UILayout::Find(root, "Video/Screen/CloudB");
    countdown = qv::UILayout::Find<qv::Text>(root, "Video/Countdown");
    progressFill = qv::UILayout::Find<qv::Image>(root, "Video/ProgressBar/Fill");
    closeButton = qv::UILayout::Find<qv::Button>(root, "Video/CloseButton");
    if (closeButton)
        closeButton->onClick.AddListener([] {
            if (ManagerAds::Ins) ManagerAds::Ins->CloseVideo();
        });
    LanguageManager::Localise(root);
    // Only the registered overlay installs the handler, and the handler looks up instance at each
    // call instead of holding this pointer.
    if (instance == this) qv::ShareSheet::SetNoticeHandler([](const qv::ShareRecord&) {
        if (VideoOverlay::instance) VideoOverlay::instance->ShowNotice();
    });
}

void VideoOverlay::OnDestroy() {
    // The handler is removed only by the overlay that owns it; a second overlay going away leaves
    // the first one's notices working.
    if (instance == this) {
        instance = nullptr;
        qv::ShareSheet::SetNoticeHandler(nullptr);
    }
}

bool VideoOverlay::isVideoShown() const { return videoPanel && videoPanel->activeSelf(); }
bool VideoOverlay::isNoticeShown() const { return notice && notice->activeSelf(); }

void VideoOverlay::ShowNotice() {
    if (!notice) return;
    LanguageManager::Localise(notice.get());
    notice->SetActive(true);
    // Unscaled time lets the notice expire even when game time is slowed or stopped. Another share
    // while it is visible moves the deadline on.
    noticeUntil_ = qv::Time::unscaledTime + noticeSeconds;
}

void VideoOverlay::LateUpdate() {
    const qv::RewardedVideoProvider* video = ManagerAds::Ins ? ManagerAds::Ins->ShowingProvider() : nullptr;
    if (videoPanel) {
        if (video) {
            if (!videoPanel->activeSelf()) {
                // The texts are localised on each opening, so a language changed since the last
                // video is picked up.
                LanguageManager::Localise(videoPanel.get());
                videoPanel->SetActive(true);
            }
            FollowVideo(*video);
        } else if (videoPanel->activeSelf()) {
            videoPanel->SetActive(false);
            shownSeconds_ = 0;
        }
    }
    if (notice && notice->activeSelf() && qv::Time::unscaledTime >= noticeUntil_) notice->SetActive(false);
}

void VideoOverlay::FollowVideo(const qv::RewardedVideoProvider& video) {
    const float e = video.elapsedSeconds();
    // Rounds up so the countdown shows 1 until the very end. The small subtraction absorbs float
    // noise: 5.00005 s left shows 5, not 6.
    const int seconds = static_cast<int>(std::ceil(video.remainingSeconds() - 1e-4f));
    // The text is rebuilt only when the whole second changes, or when it is still empty because
    // the number happened to match the stored one.
    if (seconds != shownSeconds_ || (countdown && countdown->text.empty())) {
        shownSeconds_ = std::max(0, seconds);
        const std::string n = std::to_string(shownSeconds_);
        if (countdown)
            countdown->text = LanguageManager::instance ? LanguageManager::instance->Format("videoRewardIn", n) : n;
    }
    if (progressFill) progressFill->fillAmount = video.progress();

    // An arrow flies across the picture on an arc, sticks in the target, and the next one goes.
    const float cycle = std::fmod(e, kCycleSeconds);
    // Progress stops at 1 once the flight time is over, which holds the arrow in the target for
    // the rest of the cycle.
    const float p = std::min(1.f, cycle / kFlightSeconds);
    const qv::Vec2 span{kTipTo.x - kTipFrom.x, kTipTo.y - kTipFrom.y};
    // The last term is a parabola that is zero at both ends and reaches kArc in the middle. At p =
    // 0.5 the tip is at x = 150 + 301 = 451 and y = 20 - 4 + 95 = 111.
    const qv::Vec2 tip{kTipFrom.x + span.x * p, kTipFrom.y + span.y * p + 4.f * kArc * p * (1.f - p)};
    // The direction is the derivative of the tip's path, so the arrow points along its flight:
    // about 32 degrees upward at p = 0 and 33 degrees downward at p = 1.
    const float angle = std::atan2(span.y + 4.f * kArc * (1.f - 2.f * p), span.x);
    // The node is placed by its centre, so the point is moved back from the tip along the arrow's
    // direction.
    Place(arrow, {tip.x - kTipToCentre * std::cos(angle), tip.y - kTipToCentre * std::sin(angle)});
    // The factor converts radians to degrees.
    if (arrow) arrow->SetLocalRotation(angle * 57.29578f);
    if (target) {
        const float sinceHit = cycle - kFlightSeconds;
        // The target swells by 10 percent at the hit and shrinks back over 0.3 s; 0.15 s after the
        // hit the scale is 1.05.
        const float pulse = sinceHit >= 0.f ? 0.1f * std::max(0.f, 1.f - sinceHit / 0.3f) : 0.f;
        target->SetLocalScale({1.f + pulse, 1.f + pulse, 1.f});
    }
    Place(sun, {130.f, -90.f + 10.f * std::sin(e * 0.8f)});
    // The remainder wraps the drift and the subtraction starts it left of the picture. This cloud
    // begins at x = 180, moves 24 units a second and jumps from 1000 back to -120, both outside
    // the 880 wide picture.
    Place(cloudA, {std::fmod(300.f + 24.f * e, 1120.f) - 120.f, -120.f});
    Place(cloudB, {std::fmod(640.f + 15.f * e, 1040.f) - 80.f, -70.f});
}
