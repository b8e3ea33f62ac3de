/*
 * Plays a rewarded video over the running headless game once per language and checks what the
 * player would see. The fixture fixes the video settings, starts the game and adds the services it
 * lacks. The case then loads and shows an ad, saves the drawn frame as a PNG and samples its
 * pixels through Picture, while the wording is read from the text components. A tap on the close
 * button ends the video and must reach the caller's closed callback.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>

#include "core/game_controller.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "services_fixture.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels of a PNG, y down from the top.
class Picture {
  public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            // A PNG may load in various pixel layouts. Converting to one 32-bit layout lets At use
            // fixed shifts; if loading or converting fails, the surface stays null and valid() is
            // false.
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_ ? surface_->w : 0; }
    int height() const { return surface_ ? surface_->h : 0; }
    // Needs a valid picture and a point inside it, as neither is checked here.
    Rgb At(int x, int y) const {
        // The pitch is the row length in bytes and may include padding, so the row is found in
        // bytes before it is read as 32-bit pixels.
        const auto* row = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch;
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        // In ARGB8888 the value 0xFF336699 gives r 0x33, g 0x66 and b 0x99; the alpha byte is
        // dropped.
        return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// The overlay drawn by the game's own renderer over the running game.
class OverlayInGame : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        qv::Settings::Override("ads.videoSeconds", "6");
        qv::Settings::Override("ads.mode", "video");
        // The game's own ads manager reads the video length when it starts.
        harness = std::make_unique<GameHarness>();
        ASSERT_TRUE(harness->started());
        qv::Node* n = harness->scene().CreateNode("AdServices");
        // Each service is added only where the game has not made its own, so the case and the game
        // share one instance.
        if (!BridgeController::instance) n->AddComponent<BridgeController>();
        if (!ManagerAds::Ins) n->AddComponent<ManagerAds>();
        if (!LanguageManager::instance) n->AddComponent<LanguageManager>();
        if (!VideoOverlay::instance) n->AddComponent<VideoOverlay>();
        harness->StepFrames(1);
    }
    void TearDown() override {
        // The game shuts down first, while the overrides it ran with still hold.
        harness.reset();
        qv::Settings::ClearOverrides();
    }
    std::unique_ptr<GameHarness> harness;
};

TEST_P(OverlayInGame, CoversTheGameWithTheVideoItsCountdownAndCloseButton) {
    const int language = GetParam();
    ASSERT_TRUE(GameController::instance);
    GameController::instance->language = language;
    LanguageManager::instance->SetLanguageTxt();
    ASSERT_TRUE(harness->StepUntil([] { return ManagerAds::Ins->rewardBasedVideo->IsLoaded(); }, 5.f));
    int closed = 0;
    BridgeController::instance->ShowRewardedAd(nullptr, [&] { ++closed; });
    // With 1.25 s of the 6 s video played, 4.75 s remain, which the countdown shows rounded up as
    // 5.
    harness->StepSeconds(1.25f);
    ASSERT_TRUE(VideoOverlay::instance->isVideoShown());

    const std::string shot = (fs::path(harness->app().options().profileDir) /
                              ("video_overlay_" + std::to_string(language) + ".png")).string();
    ASSERT_TRUE(harness->app().SaveScreenshot(shot));

    // Read back the frame: the game is darkened everywhere outside the picture, the picture
    // shows its sky, and the countdown and the close label are in the chosen language.
    Picture img(shot);
    ASSERT_TRUE(img.valid());
    // Since y runs downwards, this point lies 8 pixels in from the bottom left corner, outside the
    // video picture.
    Rgb corner = img.At(8, img.height() - 8);
    EXPECT_LT(corner.r + corner.g + corner.b, 60);
    Rgb sky = img.At(img.width() / 2, img.height() / 2 - 150);
    EXPECT_GT(sky.b, 150);
    EXPECT_GT(sky.b, sky.r);
    const std::string expect = language == 1 ? "Награда через 5 с" : language == 2 ? "Belohnung in 5 s" : "Reward in 5 s";
    EXPECT_EQ(VideoOverlay::instance->countdown->text, expect);
    const std::string close = language == 1 ? "Закрыть" : language == 2 ? "Schließen" : "Close";
    EXPECT_EQ(VideoOverlay::instance->closeButton->node()->Find("Label")->GetComponent<qv::Text>()->text, close);

    // The close button, tapped where it is drawn, leaves the video early.
    ASSERT_TRUE(harness->Tap("CloseButton"));
    // The tap has already stepped its own press and release frames; these give the overlay time to
    // close and report it.
    harness->StepFrames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(VideoOverlay::instance->isVideoShown());
}

// The parameter is the index into the names, so the list must follow the order of the language
// numbers 0, 1 and 2.
std::string LanguageName(const ::testing::TestParamInfo<int>& info) {
    static const char* names[] = {"English", "Russian", "German"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(EnglishRussianGerman, OverlayInGame, ::testing::Values(0, 1, 2), LanguageName);

}  // namespace
