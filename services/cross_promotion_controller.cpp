/*
 * Holds the addresses and switches of the promotion channel and fetches its pictures, texts and
 * video. Awake fills the addresses from the settings; SetUrl replaces them, stores the switches
 * and starts the picture downloads. Downloads take their time limit and size cap from one helper.
 * A failed download leaves the callback uncalled, so callers must not wait for an answer. A video
 * goes through a file on disk, and a later request for the same file name is answered from there.
 */
#include "services/cross_promotion_controller.hpp"

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/net/url.hpp"
#include "engine/net/web_request.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/installed_apps.hpp"
#include "engine/platform/settings.hpp"
#include "engine/platform/web_image.hpp"
#include "engine/prefs/prefs.hpp"

using qv::Log;

namespace {

// Starts from the general network options and narrows them for one kind of download. A timeout of
// 0 or less keeps the general one, and a cap of 0 or less falls back to fallbackCap. The check
// comes before the cast because a negative int would turn into a huge size_t and lift the cap.
qv::WebRequestOptions Options(const char* capKey, int fallbackCap) {
    qv::WebRequestOptions o = qv::Settings::NetOptions();
    float timeout = qv::Settings::GetFloat("crossPromotion.timeoutSeconds", o.timeoutSeconds);
    if (timeout > 0.f) o.timeoutSeconds = timeout;
    int cap = qv::Settings::GetInt(capKey, fallbackCap);
    o.maxBodyBytes = static_cast<size_t>(cap > 0 ? cap : fallbackCap);
    return o;
}

}  // namespace

// Only addresses and the enable switch are read here. No picture is requested, so appIcon and
// appBanner stay empty until SetUrl has run and its downloads have arrived.
void CrossPromotionController::Awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        if (scene()) scene()->Destroy(this);
        return;
    }
    instance = this;
    iconURL = qv::Settings::GetString("crossPromotion.iconUrl");
    bannerURL = qv::Settings::GetString("crossPromotion.bannerUrl");
    videoURL = qv::Settings::GetString("crossPromotion.videoUrl");
    AndroidAppPackage = qv::Settings::GetString("crossPromotion.androidAppPackage");
    QuickLink = qv::Settings::GetString("crossPromotion.quickLink");
    EnableCrossPromotion = qv::Settings::GetBool("crossPromotion.enable");
}

void CrossPromotionController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CrossPromotionController::SetUrl(const std::string& icon, const std::string& banner, const std::string& video,
                                      const std::string& androidPackage, const std::string& iosId, int enableVideoOnStart,
                                      int enableIconOnMenu, int enableBannerOnSetting, int enableVideoOnEndgame, int enable,
                                      const std::string& quickLink) {
    iconURL = icon;
    bannerURL = banner;
    videoURL = video;
    AndroidAppPackage = androidPackage;
    IOSAppID = iosId;
    {
        // The block groups the four writes and ends the transaction before the downloads below
        // begin.
        qv::PrefsTransaction tx;
        qv::PlayerPrefs::SetInt(kEnableVideoOnStart, enableVideoOnStart);
        qv::PlayerPrefs::SetInt(kEnableIconOnMenu, enableIconOnMenu);
        qv::PlayerPrefs::SetInt(kEnableBannerOnSetting, enableBannerOnSetting);
        qv::PlayerPrefs::SetInt(kEnableVideoOnEndgame, enableVideoOnEndgame);
    }
    qv::Ref<CrossPromotionController> self(this);
    // The picture may arrive after this component is gone, so the reference is tested on arrival.
    // Until then appIcon keeps its former value; the banner works the same way.
    GetImage(iconURL, [self](std::shared_ptr<const qv::Picture> p) {
        if (auto* c = self.get()) c->appIcon = std::move(p);
    });
    GetImage(bannerURL, [self](std::shared_ptr<const qv::Picture> p) {
        if (auto* c = self.get()) c->appBanner = std::move(p);
    });
    // This can switch the channel on but not off: a value of 0 leaves what the settings gave.
    if (enable == 1) EnableCrossPromotion = true;
    QuickLink = quickLink;
}

void CrossPromotionController::GetImage(const std::string& url, PictureCallback callback) {
    if (url.empty()) return;
    qv::WebImage::Get(
        url,
        [callback](const qv::WebResponse& r, const qv::Bitmap& b) {
            // A good response can still hold bytes that are no picture; the empty bitmap catches
            // that case.
            if (!r.ok() || b.empty() || !callback) return;
            callback(qv::Picture::FromRgba(b.width, b.height, b.rgba));
        },
        Options("crossPromotion.maxPictureBytes", 4 << 20));
}

void CrossPromotionController::GetText(const std::string& url, TextCallback callback) {
    if (url.empty()) return;
    qv::WebRequest::Get(
        url,
        [callback](const qv::WebResponse& r) {
            if (r.ok() && callback) callback(r.text());
        },
        Options("crossPromotion.maxSheetBytes", 256 << 10));
}

std::string CrossPromotionController::VideoFolder() {
    // An empty result tells GetVideo that there is nowhere to write. The folder name from the
    // settings is reduced to a plain file name, with "promo" as the fallback: a data path of
    // "/data" then gives "/data/promo".
    if (qv::Application::persistentDataPath.empty()) return {};
    std::string sub = qv::FileStore::SafeFileName(qv::Settings::PromoVideoFolder());
    if (sub.empty()) sub = "promo";
    return qv::Application::persistentDataPath + "/" + sub;
}

void CrossPromotionController::GetVideo(const std::string& url, TextCallback callback) {
    if (url.empty()) return;
    const std::string folder = VideoFolder();
    if (folder.empty()) {
        Log::Warning("cross promotion: no profile folder to keep the video in");
        return;
    }
    const std::string last = qv::Url::LastPart(url);
    const std::string name = qv::FileStore::SafeFileName(last);
    // A name that SafeFileName had to change is refused, not stored in its changed form, since two
    // different addresses could otherwise end up as one file.
    if (name.empty() || name != last) {
        Log::Warning("cross promotion: the video address does not end in a plain file name; nothing is kept");
        return;
    }
    const std::string path = qv::FileStore::PathIn(folder, name);
    // The file name is the whole key. Two addresses that both end in "clip.mp4" share one kept
    // file, so a new video needs a new name to be downloaded. On this path the callback runs
    // before GetVideo returns.
    if (qv::FileStore::Exists(path)) {
        if (callback) callback(path);
        return;
    }
    // The response comes after this function has returned, so the lambda owns copies of the
    // strings. The default cap, 32 << 20, is 33554432 bytes.
    qv::WebRequest::Get(
        url,
        [callback, folder, name, path](const qv::WebResponse& r) {
            if (!r.ok() || r.body.empty()) return;  // the web layer logged why
            std::string error;
            // Whole or not at all: a killed or failed download never leaves a file that counts.
            if (!qv::FileStore::WriteAtomic(folder, name, r.body, &error)) {
                Log::Warning("cross promotion: the video could not be kept (" + error + ")");
                return;
            }
            if (callback) callback(path);
        },
        Options("crossPromotion.maxVideoBytes", 32 << 20));
}

bool CrossPromotionController::CheckAppInstallation(const std::string& package) {
    return qv::InstalledApps::CanLaunch(package);
}
