#pragma once
// Addresses, ids and stand-in behaviour of the outside services, read from content/settings.json.
// Keys are dotted paths ("ads.videoSeconds", "pages.social.1"). A value is looked up in the
// run-time overrides (command line), then the loaded file, then the built-in defaults; a value of
// the wrong type is logged once and skipped. Addresses default to empty: they are never code.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/web_request.hpp"

namespace qv {

class Settings {
public:
    // Loads a settings file. A missing or malformed file logs a line and leaves the defaults
    // (overrides stay). Returns whether the file was read.
    static bool Load(const std::string& path);
    // Merges a JSON object over the loaded settings (objects member by member, anything else
    // replaced), for one run. A missing or malformed file logs a line and changes nothing.
    static bool Merge(const std::string& path);
    // Loads settings.json from Application::contentPath, else the build's content folder.
    static bool LoadDefault();
    // Back to built-in defaults, no file, no overrides.
    static void Reset();
    static const std::string& LoadedPath();

    // Run-time override, kept across Load. The value is read as a JSON number, bool or quoted
    // string when it parses as one, else taken as text: Override("ads.mode", "no-fill").
    static void Override(const std::string& key, const std::string& value);
    // "key=value"; false (with a log line) when there is no "=" or the key is empty.
    static bool ApplyOverride(const std::string& keyEqualsValue);
    static void ClearOverrides();

    static bool Has(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static bool GetBool(const std::string& key, bool fallback = false);
    static std::vector<std::string> GetStringList(const std::string& key);
    // An object or array as stored (null when absent).
    static nlohmann::json GetJson(const std::string& key);

    // The documented keys.
    static std::string RatingUrl() { return GetString("pages.rating"); }
    static std::string ShareLink() { return GetString("pages.share"); }
    static std::string TermsUrl() { return GetString("pages.terms"); }
    static std::string PrivacyUrl() { return GetString("pages.privacy"); }
    static std::string SocialPageUrl(int index) { return GetString("pages.social." + std::to_string(index)); }
    static std::string MoreGamesUrl() { return GetString("pages.moreGames"); }
    // Prefix of a store app-details address; the package id follows it.
    static std::string StoreAppDetailsUrl() { return GetString("pages.storeAppDetails"); }
    static std::string MobileAdsAppId() { return GetString("ads.mobileAds.appId"); }
    static std::string MobileAdsRewardedUnitId() { return GetString("ads.mobileAds.rewardedUnitId"); }
    static std::string VideoServiceGameId() { return GetString("ads.videoService.gameId"); }
    static std::string RemoteConfigUrl() { return GetString("remoteConfig.url"); }
    static std::string AnalyticsLogPath() { return GetString("analytics.logPath"); }
    static std::string SheetServiceUrl() { return GetString("crossPromotion.sheetService"); }
    static std::string SheetKey() { return GetString("crossPromotion.sheetKey"); }
    static std::string SheetGridIdSmall() { return GetString("crossPromotion.gridIdSmall", "0"); }
    static std::string SheetGridIdFull() { return GetString("crossPromotion.gridIdFull", "0"); }
    static std::string PromoVideoFolder() { return GetString("crossPromotion.videoFolder"); }
    // Web request defaults from "net.*"; applied to Net on every Load and Override.
    static WebRequestOptions NetOptions();

    // The built-in defaults, for reference and tests.
    static const nlohmann::json& Defaults();
};

}  // namespace qv
