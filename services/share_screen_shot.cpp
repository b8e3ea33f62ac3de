/*
 * Captures the finished frame to an image and hands its path to the share sheet, with isBusy held
 * from the press until the routine ends or the control is disabled.
 */
#include "services/share_screen_shot.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/share_sheet.hpp"
#include "services/frame_capture.hpp"

void ShareScreenShot::Awake() {
    if (!instance) instance = this;
}

void ShareScreenShot::OnDisable() { isBusy = false; }

void ShareScreenShot::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ShareScreenShot::Share() {
    if (isBusy) {
        qv::Log::Info("share: a screenshot is already being shared");
        return;
    }
    isBusy = true;
    StartCoroutine(TakeAndShare());
}

qv::Routine ShareScreenShot::TakeAndShare() {
    // Waits until the frame has been drawn, so the capture holds the complete picture.
    co_await qv::WaitForEndOfFrame{};
    std::string path;
    if (FrameCapture::CaptureSharedImage(path))
        qv::ShareSheet::Share(path, qv::Settings::GetString("share.screenShotText", "Hello world!"),
                              qv::Settings::GetString("share.screenShotSubject", "Subject goes here"));
    // Reached after a failed capture too, so the next press can try again.
    isBusy = false;
}
