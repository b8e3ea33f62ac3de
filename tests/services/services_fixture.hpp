#pragma once
// A small scene with the service objects as the game carries them: the bridge, the ads manager
// and the sharing component on one node, the overlay on another. Provider behaviour comes from
// setting overrides made before Build.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/language_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/platform/url_opener.hpp"
#include "services/bridge_controller.hpp"
#include "services/face_book.hpp"
#include "services/frame_capture.hpp"
#include "services/manager_ads.hpp"
#include "services/video_overlay.hpp"

// What a caller of ShowRewardedAd heard, and in which frame.
struct Heard {
    int rewarded = 0, closed = 0, failed = 0;
    long frame = -1;
    BridgeController::Callback OnRewarded() {
        return [this] {
            ++rewarded;
            frame = qv::Time::frameCount;
        };
    }
    BridgeController::Callback OnClosed() {
        return [this] {
            ++closed;
            frame = qv::Time::frameCount;
        };
    }
    BridgeController::Callback OnFailed() {
        return [this] {
            ++failed;
            frame = qv::Time::frameCount;
        };
    }
    int total() const { return rewarded + closed + failed; }
};

class ServicesTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override {
        qv::Log::SetEcho(false);
        qv::Log::Clear();
        qv::Time::Reset();
        qv::Settings::Reset();
        qv::Settings::LoadDefault();
        // Short loads and videos keep the cases quick; a case overrides what it needs.
        qv::Settings::Override("ads.loadDelaySeconds", "0.5");
        qv::Settings::Override("ads.videoSeconds", "2");
        qv::Settings::Override("ads.mode", "video");
        qv::UrlOpener::Reset();
        qv::UrlOpener::SetLaunchEnabled(false);
        qv::ShareSheet::Reset();
        FrameCapture::captureFrame = nullptr;
    }
    void TearDown() override {
        FrameCapture::captureFrame = nullptr;
        qv::Settings::Reset();
        qv::UrlOpener::Reset();
        qv::ShareSheet::Reset();
        qv::Log::SetEcho(true);
    }

    void Build(bool withOverlay = true) {
        Node* services = scene.CreateNode("Services");
        bridge = services->AddComponent<BridgeController>();
        ads = services->AddComponent<ManagerAds>();
        faceBook = services->AddComponent<FaceBook>();
        if (withOverlay) {
            scene.CreateNode("LanguageManager")->AddComponent<LanguageManager>();
            overlay = scene.CreateNode("VideoOverlay")->AddComponent<VideoOverlay>();
        }
        Step();  // Start: the providers are started and the first load is asked for
    }
    using Node = qv::Node;

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene.Frame(kDt);
    }
    // Frames until the condition holds; the frames run, or -1 after the limit.
    int StepUntil(const std::function<bool()>& condition, int limit = 3000) {
        for (int n = 0; n <= limit; ++n) {
            if (condition()) return n;
            Step();
        }
        return -1;
    }
    bool MobileLoaded() const { return ads->rewardBasedVideo->IsLoaded(); }
    bool ServiceReady() const { return ads->videoService->IsReady(ManagerAds::kReadyPlacement); }

    qv::Scene scene;
    BridgeController* bridge = nullptr;
    ManagerAds* ads = nullptr;
    FaceBook* faceBook = nullptr;
    VideoOverlay* overlay = nullptr;
};
