/*
 * Checks sharing and page opening twice: inside the whole headless game, where the app writes its
 * real frame, and in the small services scene, where a case sets or withholds the capture hook
 * itself. A share with a picture only asks for a capture; the next stepped frame runs
 * FrameCapture::captureFrame, and the written path then reaches the ShareSheet record. Cases
 * therefore step a frame before they look at the file or the record. Page calls act at once and
 * are read back from UrlOpener's opened and refused lists, with launching switched off.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/application.hpp"
#include "services/share_screen_shot.hpp"
#include "services_fixture.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using qv::Application;
using qv::Log;
using qv::Settings;
using qv::ShareSheet;
using qv::UrlOpener;

struct PngSize {
    bool valid = false;
    uint32_t width = 0, height = 0;
};

// The size from a PNG's header (signature, then the IHDR chunk).
PngSize ReadPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PngSize s;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes are the 8-byte signature, chunk length, chunk type, width and height, 4 bytes
    // each after the signature. The length test must come first, since the later ones read up to
    // byte 23.
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin()) || std::string(b.begin() + 12, b.begin() + 16) != "IHDR")
        return s;
    // PNG stores numbers with the highest byte first, so 00 00 05 00 gives 5 << 8 = 1280. Each
    // shifted byte is widened to uint32_t before its shift, because a byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    auto be = [&](size_t at) { return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]; };
    s.valid = true;
    s.width = be(16);
    s.height = be(20);
    return s;
}

// The services added to the headless game, with the app's own frame as the capture.
class ShareInGame : public ::testing::Test {
  protected:
    void SetUp() override {
        // Not reset: the game's own notice handler stays bound.
        shared0 = ShareSheet::Shared().size();
        UrlOpener::Reset();
        UrlOpener::SetLaunchEnabled(false);
        ASSERT_TRUE(game.started());
        qv::Node* n = game.scene().CreateNode("ShareServices");
        // The game may already carry these services. An existing instance is reused, so the case
        // talks to the one the rest of the game uses.
        bridge = BridgeController::instance ? BridgeController::instance : n->AddComponent<BridgeController>();
        faceBook = FaceBook::instance ? FaceBook::instance : n->AddComponent<FaceBook>();
        shareControl = n->AddComponent<ShareScreenShot>();
        if (!VideoOverlay::instance) n->AddComponent<VideoOverlay>();
        // The hook is static and keeps a pointer to this fixture, so TearDown has to clear it
        // before the fixture dies.
        FrameCapture::captureFrame = [this](const std::string& path) {
            ++captures;
            return game.app().SaveScreenshot(path);
        };
        // One frame lets the components added above start before a case uses them.
        game.StepFrames(1);
    }
    void TearDown() override {
        FrameCapture::captureFrame = nullptr;
        UrlOpener::Reset();
    }
    // The sheet's list carries over between cases, so counts and indexes start from its length at
    // SetUp: with two older records, Shared(0) is entry 2 of the whole list.
    size_t SharedCount() const { return ShareSheet::Shared().size() - shared0; }
    const qv::ShareRecord& Shared(size_t i) const { return ShareSheet::Shared().at(shared0 + i); }
    size_t shared0 = 0;
    GameHarness game;
    BridgeController* bridge = nullptr;
    FaceBook* faceBook = nullptr;
    ShareScreenShot* shareControl = nullptr;
    int captures = 0;
};

TEST_F(ShareInGame, AShareWritesTheDrawnFrameUnderTheProfilesCacheAndOpensTheSheet) {
    const std::string cache = game.app().paths().cacheDir;
    ASSERT_FALSE(cache.empty());
    EXPECT_EQ(Application::temporaryCachePath, cache);
    // rfind with position 0 can match only at the start, so a result of 0 means the cache path
    // begins with the profile folder.
    EXPECT_EQ(cache.rfind(game.app().options().profileDir, 0), 0u) << "the cache is not under the profile";
    const std::string expected = (fs::path(cache) / "shared img.png").string();
    // A file left from before would satisfy the existence check below without any capture.
    fs::remove(expected);

    int rewarded = 0;
    game.StepFrames(1);
    bridge->ShareGame([&] { ++rewarded; });
    EXPECT_EQ(rewarded, 1);                  // at once
    EXPECT_EQ(SharedCount(), 0u);  // the capture waits for the drawn frame
    game.StepFrames(1);
    ASSERT_EQ(captures, 1);
    ASSERT_TRUE(fs::exists(expected));
    PngSize size = ReadPngSize(expected);
    ASSERT_TRUE(size.valid);
    EXPECT_EQ(size.width, static_cast<uint32_t>(qv::Screen::width));
    EXPECT_EQ(size.height, static_cast<uint32_t>(qv::Screen::height));
    ASSERT_EQ(SharedCount(), 1u);
    const auto& record = Shared(0);
    EXPECT_EQ(record.filePath, expected);
    EXPECT_EQ(record.text, "Game_Name_Here");
    EXPECT_EQ(record.subject, Settings::ShareLink());
    EXPECT_FALSE(record.subject.empty());
    // The desktop sheet tells the player what happened.
    ASSERT_TRUE(VideoOverlay::instance);
    EXPECT_TRUE(VideoOverlay::instance->isNoticeShown());
    game.StepSeconds(3.5f);
    EXPECT_FALSE(VideoOverlay::instance->isNoticeShown());

    // Two quick shares: two captures into the same file, two sheets.
    faceBook->ShareGame();
    // The second call comes before any frame has run, so both captures are pending together. Added
    // to the first share they make three captures and three records, the last at index 2.
    faceBook->ShareGame();
    game.StepFrames(1);
    EXPECT_EQ(captures, 3);
    ASSERT_EQ(SharedCount(), 3u);
    EXPECT_EQ(Shared(2).filePath, expected);
    EXPECT_TRUE(ReadPngSize(expected).valid);
    // Nothing else is left in the cache folder (no half-written files).
    int files = 0;
    // is_regular_file gives a bool, which adds 1 for a file and 0 for a folder.
    for (const auto& e : fs::directory_iterator(cache)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(ShareInGame, TheShareControlIgnoresASecondPressWhileCapturing) {
    shareControl->Share();
    EXPECT_TRUE(shareControl->isBusy);
    // No frame has run since the first press, so isBusy is still set and this press is dropped
    // rather than queued: one capture and one record follow.
    shareControl->Share();
    game.StepFrames(1);
    EXPECT_EQ(captures, 1);
    ASSERT_EQ(SharedCount(), 1u);
    EXPECT_EQ(Shared(0).text, "Hello world!");
    EXPECT_EQ(Shared(0).subject, "Subject goes here");
    EXPECT_FALSE(shareControl->isBusy);
    shareControl->Share();
    game.StepFrames(1);
    EXPECT_EQ(captures, 2);

    // Switched off mid-capture, it does not stay busy.
    shareControl->Share();
    // No frame is stepped here, so the switching itself has to clear isBusy. If it stayed set,
    // later presses would be ignored like the second one above.
    shareControl->node()->SetActive(false);
    shareControl->node()->SetActive(true);
    EXPECT_FALSE(shareControl->isBusy);
}

TEST_F(ShareInGame, PagesOpenTheirSettingsAddresses) {
    bridge->RateGame();
    bridge->ShowFacebook();
    bridge->ShowInstagram();
    faceBook->OpenTermsOfService();
    faceBook->OpenPrivacyPolicy();
    const std::vector<std::string> expected = {Settings::RatingUrl(), Settings::SocialPageUrl(0),
                                               Settings::SocialPageUrl(1), Settings::TermsUrl(),
                                               Settings::PrivacyUrl()};
    // An unset address would be empty on both sides and compare equal below, so each one must
    // first prove to be a real https address.
    for (const auto& url : expected) ASSERT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_EQ(UrlOpener::Opened(), expected);
    EXPECT_TRUE(UrlOpener::Refused().empty());
}

using ShareTest = ServicesTest;

TEST_F(ShareTest, NonWebAddressesAreRefused) {
    Build(false);
    // Covers other schemes, a missing scheme, a missing host, a space in the path and an empty
    // setting.
    const char* bad[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://quiver.example/x",
                         "quiver.example/store", "https://", "https://quiver.example/a b", ""};
    for (const char* url : bad) {
        SCOPED_TRACE(url);
        Settings::Override("pages.rating", url);
        Settings::Override("pages.social.1", url);
        Settings::Override("pages.terms", url);
        // The list keeps growing over the loop, so each pass compares with its own starting
        // length. The three calls read the three settings overridden above and add one refusal
        // each.
        const size_t refused = UrlOpener::Refused().size();
        faceBook->RateGame();
        faceBook->OpenInstaPage();
        faceBook->OpenTermsOfService();
        EXPECT_EQ(UrlOpener::Refused().size(), refused + 3);
    }
    EXPECT_TRUE(UrlOpener::Opened().empty());
    Settings::Override("pages.rating", "http://quiver.example/rate");
    faceBook->RateGame();
    ASSERT_EQ(UrlOpener::Opened().size(), 1u);
    EXPECT_EQ(UrlOpener::Opened()[0], "http://quiver.example/rate");
}

TEST_F(ShareTest, WithoutACaptureOrACacheFolderNothingIsShared) {
    Build(false);
    // The cache path is a static shared with later cases. The checks in this case are all EXPECT,
    // which do not return on failure, so the restore at the end is still reached.
    const std::string saved = Application::temporaryCachePath;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("quiver-share-" + std::to_string(::getpid()));
    Application::temporaryCachePath = dir.string();
    faceBook->ShareGame();  // no capture hook
    Step();
    EXPECT_TRUE(Log::Contains("cannot capture its frame"));
    EXPECT_FALSE(fs::exists(dir / "shared img.png"));

    int captures = 0;
    // The comma expression counts the call and then returns false, which reports a failed capture.
    FrameCapture::captureFrame = [&](const std::string&) { return ++captures, false; };
    faceBook->ShareGame();  // the capture fails
    Step();
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(Log::Contains("could not be written"));

    Application::temporaryCachePath.clear();
    faceBook->ShareGame();  // no cache folder
    Step();
    // The count stays at 1 because the empty path stops the share before the hook is called.
    EXPECT_EQ(captures, 1);
    EXPECT_TRUE(Log::Contains("no cache folder"));
    EXPECT_TRUE(ShareSheet::Shared().empty());
    Application::temporaryCachePath = saved;
    fs::remove_all(dir);
}

TEST_F(ShareTest, StoreAndShareActionsOfTheAdsManager) {
    Build(false);
    Settings::Override("app.packageId", "org.quiver.archery");
    ads->RateApp();
    ads->MoreGame();
    ASSERT_EQ(UrlOpener::Opened().size(), 2u);
    EXPECT_EQ(UrlOpener::Opened()[0], Settings::StoreAppDetailsUrl() + "org.quiver.archery");
    EXPECT_EQ(UrlOpener::Opened()[1], Settings::MoreGamesUrl());
    // A package id that would change the address is not used.
    Settings::Override("app.packageId", "x/../../evil?y=1");
    ads->RateApp();
    // Still two: the ads manager drops the bad id before UrlOpener is asked to open anything.
    EXPECT_EQ(UrlOpener::Opened().size(), 2u);
    EXPECT_TRUE(Log::Contains("is not a package id"));

    // This share carries only a link and no picture, so its record is there without a frame being
    // stepped.
    ads->ShareApp();
    ASSERT_EQ(ShareSheet::Shared().size(), 1u);
    EXPECT_EQ(ShareSheet::Shared()[0].text, Settings::ShareLink());
    EXPECT_TRUE(ShareSheet::Shared()[0].filePath.empty());
}

}  // namespace
