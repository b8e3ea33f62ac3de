/*
 * Checks how values are looked up in the static Settings store, which holds a loaded file,
 * built-in defaults beneath it and overrides on top. Load brings in a file, Merge lays another
 * over what is there, and overrides sit apart from both so that a reload does not lose them. The
 * tests write small JSON files into the fixture's folder, load them and read the values back
 * through typed getters, named accessors and the network options derived from them. Broken input
 * must leave usable values and a log line.
 */
#include "engine/platform/settings.hpp"

#include "engine/net/url.hpp"
#include "platform_test_support.hpp"

using namespace qv;
using qvtest::PlatformTest;

namespace {

using SettingsTest = PlatformTest;

TEST_F(SettingsTest, ShippedFileHasEveryDocumentedKeyWithItsType) {
    ASSERT_TRUE(Settings::LoadDefault()) << "content/settings.json must load";
    EXPECT_FALSE(Log::Contains("setting \""));
    // Pages are web addresses the opener accepts.
    for (const std::string& url : {Settings::RatingUrl(), Settings::ShareLink(), Settings::TermsUrl(),
                                   Settings::PrivacyUrl(), Settings::SocialPageUrl(0), Settings::SocialPageUrl(1),
                                   Settings::MoreGamesUrl(), Settings::StoreAppDetailsUrl()})
        EXPECT_TRUE(Url::IsWeb(url)) << "\"" << url << "\"";
    // Equal addresses would mean that the index no longer picks between the two pages.
    EXPECT_NE(Settings::SocialPageUrl(0), Settings::SocialPageUrl(1));
    EXPECT_FALSE(Settings::MobileAdsAppId().empty());
    EXPECT_FALSE(Settings::MobileAdsRewardedUnitId().empty());
    EXPECT_FALSE(Settings::VideoServiceGameId().empty());
    EXPECT_FALSE(Settings::AnalyticsLogPath().empty());
    EXPECT_GT(Settings::GetFloat("ads.videoSeconds"), 0.f);
    EXPECT_TRUE(Settings::GetJson("remoteConfig.defaults").is_object());
    EXPECT_EQ(Settings::SheetGridIdSmall(), "0");
    EXPECT_FALSE(Settings::PromoVideoFolder().empty());
}

TEST_F(SettingsTest, AMergedFileOverlaysMemberByMemberAndABadOneChangesNothing) {
    ASSERT_TRUE(Settings::LoadDefault());
    const std::string rating = Settings::RatingUrl();
    // Only two members of crossPromotion are given, so a merge that replaced whole objects would
    // lose the promo video folder checked below.
    dir.Write("run.json", R"({"crossPromotion": {"sheetService": "http://127.0.0.1:9", "sheetKey": "K1"}, "net": {"timeoutSeconds": 2}})");
    ASSERT_TRUE(Settings::Merge(dir / "run.json"));
    EXPECT_EQ(Settings::SheetServiceUrl(), "http://127.0.0.1:9");
    EXPECT_EQ(Settings::SheetKey(), "K1");
    EXPECT_FALSE(Settings::PromoVideoFolder().empty()) << "a sibling member stays";
    EXPECT_EQ(Settings::RatingUrl(), rating);
    // The network options follow the merged value without any separate call to refresh them.
    EXPECT_FLOAT_EQ(Net::DefaultOptions().timeoutSeconds, 2.f);
    // Nesting this deep would overflow the stack in the member-by-member merge.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "{\"a\":";
    // The text is well-formed JSON with 100000 closed levels, so it has to be refused for its
    // depth and not for its syntax.
    deep += "1" + std::string(100000, '}');
    // The bad inputs are valid JSON that is not an object, broken JSON, an empty file and the deep
    // nesting.
    for (const std::string& bad : {std::string("[1,2]"), std::string("{nope"), std::string(), deep}) {
        dir.Write("bad.json", bad);
        Log::Clear();
        EXPECT_FALSE(Settings::Merge(dir / "bad.json"));
        EXPECT_TRUE(Log::Contains("settings")) << bad.substr(0, 20);
        // The key from the earlier merge must survive each refused file. The message shows only 20
        // characters because the deep text is about 600000 long.
        EXPECT_EQ(Settings::SheetKey(), "K1") << bad.substr(0, 20);
    }
    EXPECT_FALSE(Settings::Merge(dir / "absent.json"));
}

TEST_F(SettingsTest, MissingOrMalformedFileKeepsTheDefaultsWithALogLine) {
    dir.Write("bad.json", "{ \"ads\": { \"mode\": ");
    dir.Write("array.json", "[1, 2]");
    for (const std::string& path : {dir / "absent.json", dir / "bad.json", dir / "array.json"}) {
        // Clearing the log ties the line found below to this path and not to the one before.
        Log::Clear();
        EXPECT_FALSE(Settings::Load(path)) << path;
        EXPECT_TRUE(Log::Contains("using the defaults")) << path;
        EXPECT_EQ(Settings::GetString("ads.mode"), "video");
        EXPECT_FLOAT_EQ(Settings::GetFloat("ads.videoSeconds"), 15.f);
        EXPECT_EQ(Settings::RatingUrl(), "");  // addresses have no built-in value
        EXPECT_EQ(Settings::LoadedPath(), "");
    }
}

// A value that cannot be converted gives the default, 15 for "long" and 1 for the object. One that
// can is converted: the text "0.25" reads as 0.25 and the number 42 as "42".
TEST_F(SettingsTest, WrongTypeIsLoggedOnceAndFallsBackToTheDefault) {
    dir.Write("s.json", R"({"ads": {"videoSeconds": "long", "rewardAmount": {"x": 1}, "fillRate": "0.25"},
                            "pages": {"rating": 42}})");
    ASSERT_TRUE(Settings::Load(dir / "s.json"));
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads.videoSeconds"), 15.f);
    // The second read gives the same default but must not add a second log line, which the count
    // below checks.
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads.videoSeconds"), 15.f);
    EXPECT_EQ(Settings::GetInt("ads.rewardAmount"), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads.fillRate"), 0.25f);  // numeric text reads as a number
    EXPECT_EQ(Settings::RatingUrl(), "42");
    int lines = 0;
    // Each line that names the key adds one; the quotes keep longer key names from matching.
    for (const auto& l : Log::Lines()) lines += l.find("\"ads.videoSeconds\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Settings::GetString("no.such.key", "fallback"), "fallback");
}

TEST_F(SettingsTest, OverridesWinOverTheFileAndSurviveReloading) {
    dir.Write("s.json", R"({"ads": {"mode": "instant", "videoSeconds": 3}, "pages": {"social": ["https://a.example/", "https://b.example/"]}})");
    ASSERT_TRUE(Settings::Load(dir / "s.json"));
    EXPECT_EQ(Settings::GetString("ads.mode"), "instant");
    EXPECT_EQ(Settings::SocialPageUrl(1), "https://b.example/");
    // An index past the end of the list gives an empty address instead of failing.
    EXPECT_EQ(Settings::SocialPageUrl(2), "");

    Settings::Override("ads.mode", "no-fill");
    EXPECT_TRUE(Settings::ApplyOverride("ads.videoSeconds=7.5"));
    EXPECT_TRUE(Settings::ApplyOverride("ads.videoService.supported=false"));
    EXPECT_TRUE(Settings::ApplyOverride("crossPromotion.gridIdFull=12"));
    // Text without an equals sign, or with nothing before it, is refused and logged.
    EXPECT_FALSE(Settings::ApplyOverride("no equals sign"));
    EXPECT_FALSE(Settings::ApplyOverride("=value"));
    EXPECT_TRUE(Log::Contains("not key=value"));

    ASSERT_TRUE(Settings::Load(dir / "s.json"));
    EXPECT_EQ(Settings::GetString("ads.mode"), "no-fill");
    EXPECT_FLOAT_EQ(Settings::GetFloat("ads.videoSeconds"), 7.5f);
    // The fallback passed here is true, so false can only have come from the override.
    EXPECT_FALSE(Settings::GetBool("ads.videoService.supported", true));
    EXPECT_EQ(Settings::SheetGridIdFull(), "12");  // a number given for a text value reads as its text

    // With the overrides gone the file's own value shows again, so they had covered it and not
    // replaced it.
    Settings::ClearOverrides();
    EXPECT_EQ(Settings::GetString("ads.mode"), "instant");
}

TEST_F(SettingsTest, NetTimeoutsComeFromSettingsAndNonsenseIsIgnored) {
    dir.Write("s.json", R"({"net": {"connectTimeoutSeconds": 2.5, "timeoutSeconds": 12, "maxRedirects": 2}})");
    ASSERT_TRUE(Settings::Load(dir / "s.json"));
    EXPECT_FLOAT_EQ(Net::DefaultOptions().connectTimeoutSeconds, 2.5f);
    EXPECT_FLOAT_EQ(Net::DefaultOptions().timeoutSeconds, 12.f);
    EXPECT_EQ(Net::DefaultOptions().maxRedirects, 2);

    // A zero timeout and a negative redirect count are rejected in favour of the built-in 30 and
    // 5, not the file's 12 and 2.
    Settings::Override("net.timeoutSeconds", "0");
    Settings::Override("net.maxRedirects", "-3");
    EXPECT_FLOAT_EQ(Net::DefaultOptions().timeoutSeconds, 30.f);
    EXPECT_EQ(Net::DefaultOptions().maxRedirects, 5);
}

}  // namespace
