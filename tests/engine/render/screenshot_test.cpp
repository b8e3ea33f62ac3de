/*
 * Renders frames to a software target and to a window, saves them as PNG and checks the pixels,
 * sizes and files that come out. The order is draw, then read or save: a frame must have been
 * rendered at its current size before it is read back or written. Window tests skip themselves
 * where no window can be made. The scene and the Screen size are shared through the fixture, and
 * the log is shared between tests, so a test that silences it has to restore it.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/test_pattern.hpp"
#include "engine/render/window_target.hpp"
#include "render_fixture.hpp"

using namespace qv;
using qv::test::RenderFixture;

namespace {
using ScreenshotTest = RenderFixture;

// Distinct colours in a loaded image (sampled), and a pixel.
int DistinctColours(SDL_Surface* s) {
    // After conversion each pixel is exactly four bytes, so the uint32_t read below holds for
    // whatever format the file loaded as.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    std::vector<uint32_t> seen;
    // A 1280x720 picture gives 103 rows of 183 samples, 18849 in all, which keeps the linear
    // search affordable.
    for (int y = 0; y < c->h; y += 7)
        for (int x = 0; x < c->w; x += 7) {
            // The pitch counts bytes and may exceed four times the width, so the row offset is
            // added to a byte pointer before the cast.
            uint32_t p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(c->pixels) + y * c->pitch)[x];
            if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
        }
    // Only the converted copy is freed; the surface passed in still belongs to the caller.
    SDL_FreeSurface(c);
    return static_cast<int>(seen.size());
}
}  // namespace

TEST_F(ScreenshotTest, WritesTheWholeFrameAsPngThatLoadsBack) {
    // The fixture's camera lived in the scene dropped here, so its camera pointer and At must not
    // be used in this test.
    scene.reset();
    scene = std::make_unique<Scene>();
    scene->MakeActive();
    EngineTestPattern(*scene);
    for (int i = 0; i < 30; ++i) scene->Frame(1.f / 60.f, [&] { renderer.Render(*scene, *target); });
    std::string path = ::testing::TempDir() + "/qv_shots/frame.png";
    // With the folder gone, a picture left by an earlier run cannot satisfy the load below.
    std::filesystem::remove_all(::testing::TempDir() + "/qv_shots");
    ASSERT_TRUE(target->Screenshot(path));  // makes the missing folder
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    SDL_Surface* img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, 1280);
    EXPECT_EQ(img->h, 720);
    EXPECT_GT(DistinctColours(img), 50);  // not blank
    SDL_FreeSurface(img);

    // Another size of frame gives another size of picture.
    target->Resize(640, 360);
    renderer.Render(*scene, *target);
    // The same path is written again, so a stale first picture would show up as 1280 wide.
    ASSERT_TRUE(target->Screenshot(path));
    img = IMG_Load(path.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w, 640);
    EXPECT_EQ(img->h, 360);
    SDL_FreeSurface(img);
    std::filesystem::remove_all(::testing::TempDir() + "/qv_shots");
}

TEST_F(ScreenshotTest, UnwritablePathFailsWithALogLine) {
    Log::SetEcho(false);
    Log::Clear();
    // A frame is drawn first, so the failure can only come from the path: /proc takes no new
    // folders, even from root.
    Draw();
    EXPECT_FALSE(target->Screenshot("/proc/qv_no_such_dir/x.png"));
    EXPECT_TRUE(Log::Contains("Screenshot"));
    Log::SetEcho(true);
}

TEST_F(ScreenshotTest, WindowTargetFallsBackAndReadsItsFrame) {
    // With the dummy video driver there is no GPU: the window must still draw (software).
    auto win = WindowTarget::Create({"test", 320, 200, false, false, false, false});
    if (!win) GTEST_SKIP() << "no window possible with this SDL build";
    auto* s = scene->CreateNode("box")->AddComponent<ShapeRenderer>();
    s->AddRect({0, 0}, {4, 4}, Color(1, 0, 0, 1));
    renderer.Render(*scene, *win);
    win->Present();  // the frame stays readable after it was shown
    // Screen now follows the window, no longer the 1280 the fixture set.
    EXPECT_EQ(Screen::width, win->width());
    PixelImage img;
    ASSERT_TRUE(win->ReadPixels(img));
    EXPECT_EQ(img.width, win->width());
    // At 320x200 a world unit is 200 / 20 = 10 px, so the box covers x 140..180 and y 80..120, and
    // pixel (1, 1) stays background.
    auto centre = img.At(img.width / 2, img.height / 2);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    auto corner = img.At(1, 1);
    EXPECT_EQ(corner.r, 0);
    std::string path = ::testing::TempDir() + "/qv_window.png";
    EXPECT_TRUE(win->Screenshot(path));
    std::remove(path.c_str());
}

TEST_F(ScreenshotTest, AWindowDrawsAFrameOfItsOwnSizeAndScreenPointsAreTheFrames) {
    auto win = WindowTarget::Create({"test", 480, 270, false, false, false, false});
    if (!win) GTEST_SKIP() << "no window possible with this SDL build";
    win->SetFrameSize(320, 180);
    // The output keeps the window's 480 while width and height report the frame.
    EXPECT_EQ(win->outputWidth(), 480);
    EXPECT_EQ(win->width(), 320);
    EXPECT_EQ(win->height(), 180);
    EXPECT_EQ(Screen::width, 320);
    EXPECT_EQ(Screen::height, 180);
    auto* s = scene->CreateNode("box")->AddComponent<ShapeRenderer>();
    s->AddRect({0, 0}, {4, 4}, Color(1, 0, 0, 1));
    renderer.Render(*scene, *win);
    win->Present();
    PixelImage img;
    ASSERT_TRUE(win->ReadPixels(img));
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 180);
    // Here a unit is 180 / 20 = 9 px, so the box reaches 18 px to each side of (160, 90).
    EXPECT_EQ(img.At(160, 90).r, 255);
    // Back to the window's own size.
    win->SetFrameSize(0, 0);
    EXPECT_EQ(win->width(), 480);
    EXPECT_EQ(Screen::width, 480);
}
