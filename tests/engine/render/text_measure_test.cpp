// Text is measured with one face per style switched between sizes; its figures must be those of a
// face opened at each size, whatever sizes were measured before.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/font_library.hpp"

using namespace qv;

namespace {
// A face opened at exactly this size, as the renderer opens them.
struct FreshFace {
    TTF_Font* font = nullptr;
    FreshFace(int size, bool bold) {
        font = TTF_OpenFont((bold ? FontLibrary::boldPath : FontLibrary::regularPath).c_str(), size);
        if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    ~FreshFace() {
        if (font) TTF_CloseFont(font);
    }
    Vec2 Size(const std::string& s) const {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, s.c_str(), &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }
};

const std::vector<std::string> kTexts = {"Score", "Level 5", "WANTED", "You crushed your enemy!", "1",
                                         "Привет, мир", "Größe Übung"};
// Sizes jump up and down, repeat, and include fractional ones (raster sizes 26 and 30).
const std::vector<float> kSizes = {30, 26, 38, 36, 12, 62, 30, 21, 22, 100, 25.6f, 29.5f, 26};
}  // namespace

TEST(TextMeasure, OneLineMatchesAFaceOpenedAtEachSize) {
    ASSERT_TRUE(FontLibrary::Available()) << "DejaVu Sans missing at " << FontLibrary::regularPath;
    for (bool bold : {true, false})
        for (float size : kSizes) {
            int raster = TextRasterSize(size);
            float k = size / static_cast<float>(raster);
            FreshFace face(raster, bold);
            ASSERT_NE(face.font, nullptr);
            for (const std::string& s : kTexts) {
                SCOPED_TRACE(s + " at " + std::to_string(size) + (bold ? " bold" : ""));
                Vec2 want = face.Size(s);
                Vec2 got = TextMeasure(s, size, bold);
                EXPECT_EQ(got.x, want.x * k);
                EXPECT_EQ(got.y, want.y * k);
            }
        }
}

TEST(TextMeasure, LinesMatchAFaceOpenedAtEachSizeAndWrappingIsStable) {
    ASSERT_TRUE(FontLibrary::Available());
    const std::string two = "Top line\nsecond";
    for (float size : kSizes) {
        int raster = TextRasterSize(size);
        float k = size / static_cast<float>(raster);
        FreshFace face(raster, true);
        ASSERT_NE(face.font, nullptr);
        Vec2 got = TextMeasure(two, size, true);
        float widest = std::max(face.Size("Top line").x, face.Size("second").x);
        float height = static_cast<float>(TTF_FontLineSkip(face.font) + TTF_FontHeight(face.font));
        EXPECT_EQ(got.x, widest * k) << size;
        EXPECT_EQ(got.y, height * k) << size;
    }
    // A wrapped text measures the same before and after other sizes were measured.
    const std::string para = "You're hurt! Tap the heart to heal";
    Vec2 first = TextMeasure(para, 30, true, 200);
    for (float size : kSizes) TextMeasure(para, size, true, 200);
    Vec2 again = TextMeasure(para, 30, true, 200);
    EXPECT_EQ(first.x, again.x);
    EXPECT_EQ(first.y, again.y);
    EXPECT_GT(first.y, TextMeasure(para, 30, true).y * 1.5f);  // it did wrap
    EXPECT_LE(first.x, 200);
}

TEST(TextMeasure, ShutdownReopensTheMeasuringFaces) {
    ASSERT_TRUE(FontLibrary::Available());
    Vec2 before = TextMeasure("Score", 24, true);
    FontLibrary::Shutdown();
    Vec2 after = TextMeasure("Score", 24, true);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    // A missing bold file falls back to the regular face, as drawing does.
    std::string bold = FontLibrary::boldPath;
    FontLibrary::boldPath = "/nonexistent/SansBold.ttf";
    FontLibrary::Shutdown();
    Log::SetEcho(false);
    Vec2 fallback = TextMeasure("Score", 24, true);
    Vec2 regular = TextMeasure("Score", 24, false);
    EXPECT_EQ(fallback.x, regular.x);
    Log::SetEcho(true);
    FontLibrary::boldPath = bold;
    FontLibrary::Shutdown();
    EXPECT_EQ(TextMeasure("Score", 24, true).x, before.x);
}
