/*
 * Checks that sharing a file or text leaves a record, calls the game's notice handler and, when a
 * display is present, fills the clipboard. The records and the handler are static state of
 * ShareSheet, so the tests read back what the calls left there. A refused share leaves neither a
 * record nor a notice.
 */
#include "engine/platform/share_sheet.hpp"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform_test_support.hpp"

using namespace qv;
using qvtest::PlatformTest;

namespace {

using ShareSheetTest = PlatformTest;

TEST_F(ShareSheetTest, MissingFileFailsWithoutANotice) {
    int notices = 0;
    ShareSheet::SetNoticeHandler([&](const ShareRecord&) { ++notices; });
    EXPECT_FALSE(ShareSheet::Share(dir / "shared img.png", "Game_Name_Here", "https://quiver.example/"));
    // The folder exists, so a check for existence alone would let it through.
    EXPECT_FALSE(ShareSheet::Share(dir.path.string(), "a folder is not a file"));
    EXPECT_FALSE(ShareSheet::Share("", "no path"));
    EXPECT_EQ(notices, 0);
    EXPECT_TRUE(ShareSheet::Shared().empty());
    EXPECT_TRUE(Log::Contains("no file to share"));
}

TEST_F(ShareSheetTest, ExistingFileIsRecordedAndTheGameIsNotified) {
    dir.Write("shared img.png", "png bytes");
    std::vector<ShareRecord> notices;
    ShareSheet::SetNoticeHandler([&](const ShareRecord& r) { notices.push_back(r); });
    ASSERT_TRUE(ShareSheet::Share(dir / "shared img.png", "Game_Name_Here", "https://quiver.example/app"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].filePath, dir / "shared img.png");
    EXPECT_EQ(notices[0].text, "Game_Name_Here");
    EXPECT_EQ(notices[0].subject, "https://quiver.example/app");
    EXPECT_FALSE(notices[0].copiedToClipboard);  // headless: no clipboard
    ASSERT_EQ(ShareSheet::Shared().size(), 1u);

    EXPECT_TRUE(ShareSheet::ShareText("https://quiver.example/app"));
    EXPECT_FALSE(ShareSheet::ShareText(""));
    // Only the accepted text added a notice; the empty one was refused before the handler was
    // called.
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(ShareSheet::Shared().back().filePath, "");
}

TEST_F(ShareSheetTest, WithADisplayTheTextGoesToTheClipboard) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // The clipboard is used only outside headless mode, and SDL's dummy video driver provides one
    // without a real screen.
    Application::headless = false;
    dir.Write("shot.png", "png bytes");
    bool ok = ShareSheet::Share(dir / "shot.png", "Hello world!", "Subject goes here");
    // The text is copied out before the video subsystem shuts down, and SDL's buffer has to be
    // released with SDL_free.
    char* clip = SDL_GetClipboardText();
    std::string text = clip ? clip : "";
    SDL_free(clip);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Restored ahead of the assertions, since a failed ASSERT returns at once and would leave
    // later tests running as if not headless.
    Application::headless = true;

    ASSERT_TRUE(ok);
    EXPECT_TRUE(ShareSheet::Shared().back().copiedToClipboard);
    EXPECT_EQ(text, "Hello world!\nSubject goes here\n" + (dir / "shot.png"));
}

}  // namespace
