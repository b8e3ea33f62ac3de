#pragma once
// The video and banner channel's addresses and downloads: an icon and a banner picture, a video
// kept in the profile's video folder, and whether a promoted application is installed. The
// addresses come from the settings; the four stored switches stay 0 unless SetUrl is called.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/picture.hpp"

class CrossPromotionController : public qv::Behaviour {
  public:
    static inline CrossPromotionController* instance = nullptr;
    // The stored switches of the channel.
    static constexpr const char* kEnableVideoOnStart = "EnableVideoOnStart";
    static constexpr const char* kEnableIconOnMenu = "EnableIconOnMenu";
    static constexpr const char* kEnableBannerOnSetting = "EnableBannerOnSetting";
    static constexpr const char* kEnableVideoOnEndgame = "EnableVideoOnEndgame";

    std::string iconURL, bannerURL, videoURL;
    std::shared_ptr<const qv::Picture> appIcon, appBanner;
    bool EnableCrossPromotion = false;
    std::vector<std::string> AndroidAppToPromote, IOSAppToPromote;
    std::string AndroidAppPackage, IOSAppID, QuickLink;

    using PictureCallback = std::function<void(std::shared_ptr<const qv::Picture>)>;
    using TextCallback = std::function<void(const std::string&)>;

    // Becomes the instance (a later one removes itself) and reads the addresses from the settings.
    void Awake() override;
    void OnDestroy() override;

    void SetUrl(const std::string& icon, const std::string& banner, const std::string& video,
                const std::string& androidPackage, const std::string& iosId, int enableVideoOnStart,
                int enableIconOnMenu, int enableBannerOnSetting, int enableVideoOnEndgame, int enable,
                const std::string& quickLink);
    // Downloads a picture and passes it on (nothing is passed when the download fails).
    void GetImage(const std::string& url, PictureCallback callback);
    void GetText(const std::string& url, TextCallback callback);
    // The file named after the address's last part in the profile's video folder: passed at
    // once when it is there, else downloaded, written whole and then passed. A name that could
    // leave the folder (empty, "..", separators) keeps nothing.
    void GetVideo(const std::string& url, TextCallback callback);
    static bool CheckAppInstallation(const std::string& package);
    std::string GetVideoURL() const { return videoURL; }
    // The folder downloaded videos are kept in ("" without a profile folder).
    static std::string VideoFolder();

  private:
    bool duplicate_ = false;
};
