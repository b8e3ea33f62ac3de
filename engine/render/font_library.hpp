#pragma once
// The game's fonts (DejaVu Sans and Sans Bold: Latin, Cyrillic and German glyphs), opened per
// pixel size on demand and shared by every render target; each font file is mapped once and every
// face reads it from memory. Text layout measures with a few faces per style switched between
// sizes, with the same figures.
#include <string>
#include <vector>

#include "engine/core/math.hpp"

typedef struct _TTF_Font TTF_Font;

namespace qv {

class FontLibrary {
public:
    static inline std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static inline std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Font at an integer pixel size (clamped to 1..kMaxSize), with an outline of `outlinePx`.
    // Null (logged once) when the font file cannot be opened.
    static TTF_Font* Get(int sizePx, bool bold, int outlinePx = 0);
    static bool Available();
    // Closes every font; the library re-opens on demand (after a change of path too).
    static void Shutdown();
    static constexpr int kMaxSize = 256;
};

// One laid-out line of a text: bytes [begin, end), without the space or newline that ends it.
struct TextLine {
    size_t begin = 0, end = 0;
    bool lastOfParagraph = false;  // ended by a newline or the end of the text, not by wrapping
};
// The lines of `text` broken the way SDL_ttf's wrapped rendering breaks them (greedy, at spaces
// and newlines) at `maxW` pixels of `font`.
std::vector<TextLine> WrapTextLines(TTF_Font* font, const std::string& text, int maxW);

// Size in pixels of text drawn at `sizePx` (one line, or wrapped at maxWidthPx when > 0).
// Without a font it estimates from the character count, so layout still works.
Vec2 TextMeasure(const std::string& utf8, float sizePx, bool bold, float maxWidthPx = 0.f);

// The integer size text is rasterised at for a requested size, and the outline thickness used.
int TextRasterSize(float sizePx);
int TextOutlinePx(int rasterSize);

}  // namespace qv
