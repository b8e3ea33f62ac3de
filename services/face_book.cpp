#include "services/face_book.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/platform/url_opener.hpp"
#include "services/frame_capture.hpp"

void FaceBook::Awake() {
    instance = this;
    // The desktop has no social network SDK; the first component starts the stand-in, later ones
    // report an activation as the SDK would.
    if (socialInitialized_) {
        qv::Log::Info("social: app activated");
    } else {
        socialInitialized_ = true;
        qv::Log::Info("social: service started");
    }
}

void FaceBook::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void FaceBook::RateGame() { qv::UrlOpener::Open(qv::Settings::RatingUrl()); }

void FaceBook::ShareGame() { StartCoroutine(TakeSSAndShare()); }

void FaceBook::OpenFacebookPage() { qv::UrlOpener::Open(qv::Settings::SocialPageUrl(0)); }

void FaceBook::OpenInstaPage() { qv::UrlOpener::Open(qv::Settings::SocialPageUrl(1)); }

void FaceBook::OpenTermsOfService() { qv::UrlOpener::Open(qv::Settings::TermsUrl()); }

void FaceBook::OpenPrivacyPolicy() { qv::UrlOpener::Open(qv::Settings::PrivacyUrl()); }

qv::Routine FaceBook::TakeSSAndShare() {
    co_await qv::WaitForEndOfFrame{};
    std::string path;
    if (!FrameCapture::CaptureSharedImage(path)) co_return;
    // The deployment may word the share; the authored text is the default.
    qv::ShareSheet::Share(path, qv::Settings::GetString("share.text", "Game_Name_Here"), qv::Settings::ShareLink());
}
