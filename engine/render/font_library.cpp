#include "engine/render/font_library.hpp"

#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/text_markup.hpp"

namespace qv {
namespace {
struct FontKey {
    int size;
    bool bold;
    int outline;
    bool operator<(const FontKey& o) const {
        return size != o.size ? size < o.size : bold != o.bold ? bold < o.bold : outline < o.outline;
    }
};
// A few faces per style kept for measuring, the least recently used one switched to a size none
// of them has. A freshly opened face pays for FreeType's hinting analysis on its first glyph, and
// switching a face's size empties SDL_ttf's glyph cache: texts fitted in turns at two sizes (a
// label at 100 px beside one at 60 px) would load every glyph again each time on one face. A face
// set to a size measures exactly as one opened at it.
struct MeasureFace {
    TTF_Font* font = nullptr;
    int size = 0;
    unsigned long long used = 0;  // when it last measured
    unsigned hits = 0;            // measurements at this size, halved at every kAgeEvery-th switch
};
constexpr int kMeasureFaces = 4;
constexpr int kAgeEvery = 4;
constexpr int kSwitchesPerFace = 8;
// A font file mapped once and shared by every face opened on it: a face opened on the file
// itself has FreeType seek and read the file for each glyph it loads.
struct FontFile {
    const unsigned char* bytes = nullptr;
    size_t size = 0;
    bool tried = false;
};
// Measured sizes in raster pixels, per text, raster size, face and wrap width: a label that changes
// every frame (a counter, a timer) is fitted again each time, trying several sizes, and switching
// the measuring face's size empties SDL_ttf's glyph cache each time.
struct MeasureKey {
    std::string text;
    int size;
    bool bold;
    int wrapPx;  // -1: one line (or the text's own line breaks)
    bool operator==(const MeasureKey&) const = default;
};
// The same key over the caller's text, so a look-up copies nothing (labels ask every frame).
struct MeasureKeyView {
    std::string_view text;
    int size;
    bool bold;
    int wrapPx;
};
struct MeasureKeyHash {
    using is_transparent = void;
    size_t operator()(const MeasureKeyView& k) const {
        size_t h = std::hash<std::string_view>{}(k.text);
        h ^= (static_cast<size_t>(k.size) * 0x9E3779B97F4A7C15ull) ^ (static_cast<size_t>(k.wrapPx) << 1) ^ (k.bold ? 0x5555u : 0u);
        return h;
    }
    size_t operator()(const MeasureKey& k) const { return (*this)(MeasureKeyView{k.text, k.size, k.bold, k.wrapPx}); }
};
struct MeasureKeyEqual {
    using is_transparent = void;
    static MeasureKeyView View(const MeasureKey& k) { return {k.text, k.size, k.bold, k.wrapPx}; }
    static const MeasureKeyView& View(const MeasureKeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const MeasureKeyView x = View(a), y = View(b);
        return x.size == y.size && x.bold == y.bold && x.wrapPx == y.wrapPx && x.text == y.text;
    }
};
struct MeasuredPx {
    int w, h;
};
constexpr size_t kMaxMeasured = 4096;  // a few hundred texts at a few sizes; past that, start over

struct State {
    bool ttfReady = false;
    std::unordered_map<MeasureKey, MeasuredPx, MeasureKeyHash, MeasureKeyEqual> measured;
    bool failedRegular = false, failedBold = false;
    std::map<FontKey, TTF_Font*> fonts;
    std::list<FontKey> lru;  // most recent first
    MeasureFace measure[2][kMeasureFaces];  // regular, bold
    unsigned long long measureClock = 0;
    unsigned long long measureSwitches[2] = {0, 0};  // sizes switched, per style
    std::map<std::string, FontFile> files;
};
State& S() {
    static State s;
    return s;
}
// Faces kept open for drawing, least recently used closed first. Each costs about 165 kB
// (FreeType's face and hinting state, HarfBuzz's copies of the layout tables), and a run draws
// texts at some forty sizes (labels fitted, sizes tweened) but only a few in any one frame; the
// text textures are cached apart, so a face is needed again only for a text not drawn before.
constexpr size_t kMaxFonts = 10;

bool EnsureTtf() {
    State& s = S();
    if (s.ttfReady) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Text: SDL_ttf failed to start: ") + TTF_GetError());
        logged = true;
        return false;
    }
    s.ttfReady = true;
    return true;
}

// Opens the font at `path` at a pixel size, from the mapped file when it could be mapped.
TTF_Font* OpenFace(const std::string& path, int size) {
    FontFile& file = S().files[path];
    if (!file.tried) {
        file.tried = true;
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
            void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (map != MAP_FAILED) {
                file.bytes = static_cast<const unsigned char*>(map);
                file.size = static_cast<size_t>(st.st_size);
            }
        }
        if (fd >= 0) ::close(fd);
    }
    // Not mapped (missing, unreadable): SDL_ttf opens the file itself and says why it cannot.
    if (!file.bytes) return TTF_OpenFont(path.c_str(), size);
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes, static_cast<int>(file.size));
    return rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
}

void UnmapFiles() {
    State& s = S();
    for (auto& [path, file] : s.files)
        if (file.bytes) ::munmap(const_cast<unsigned char*>(file.bytes), file.size);
    s.files.clear();
}
}  // namespace

int TextRasterSize(float sizePx) { return std::clamp(static_cast<int>(std::lround(sizePx)), 1, FontLibrary::kMaxSize); }
int TextOutlinePx(int rasterSize) { return std::clamp(static_cast<int>(std::lround(rasterSize / 16.f)), 1, 4); }

TTF_Font* FontLibrary::Get(int sizePx, bool bold, int outlinePx) {
    if (!EnsureTtf()) return nullptr;
    State& s = S();
    FontKey key{std::clamp(sizePx, 1, kMaxSize), bold, std::max(0, outlinePx)};
    if (auto it = s.fonts.find(key); it != s.fonts.end()) {
        auto pos = std::find_if(s.lru.begin(), s.lru.end(), [&](const FontKey& k) { return !(k < key) && !(key < k); });
        if (pos != s.lru.begin() && pos != s.lru.end()) s.lru.splice(s.lru.begin(), s.lru, pos);
        return it->second;
    }
    bool& failed = bold ? s.failedBold : s.failedRegular;
    if (failed) return bold ? Get(sizePx, false, outlinePx) : nullptr;
    const std::string& path = bold ? boldPath : regularPath;
    TTF_Font* f = OpenFace(path, key.size);
    if (!f) {
        failed = true;
        Log::Error("Text: cannot open font " + path + ": " + TTF_GetError() + (bold ? " (regular used)" : " (text not drawn)"));
        return bold ? Get(sizePx, false, outlinePx) : nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (key.outline > 0) TTF_SetFontOutline(f, key.outline);
    s.fonts[key] = f;
    s.lru.push_front(key);
    while (s.lru.size() > kMaxFonts) {
        FontKey old = s.lru.back();
        s.lru.pop_back();
        TTF_CloseFont(s.fonts[old]);
        s.fonts.erase(old);
    }
    return f;
}

bool FontLibrary::Available() { return Get(16, false) != nullptr; }

void FontLibrary::Shutdown() {
    State& s = S();
    for (auto& [k, f] : s.fonts) TTF_CloseFont(f);
    s.fonts.clear();
    s.lru.clear();
    for (auto& style : s.measure)
        for (MeasureFace& m : style) {
            if (m.font) TTF_CloseFont(m.font);
            m = {};
        }
    // Every face on the mapped files is closed: the files may be let go (and the paths changed).
    UnmapFiles();
    s.measured.clear();
    s.measureSwitches[0] = s.measureSwitches[1] = 0;
    s.failedRegular = s.failedBold = false;  // paths may have changed: try them again
}

// Greedy word wrap, the way SDL_ttf's wrapped rendering breaks lines (at spaces and newlines).
std::vector<TextLine> WrapTextLines(TTF_Font* f, const std::string& text, int maxW) {
    std::vector<TextLine> lines;
    size_t start = 0;
    auto width = [&](size_t b, size_t e) {
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.substr(b, e - b).c_str(), &w, &h);
        return w;
    };
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        size_t paraEnd = nl == std::string::npos ? text.size() : nl;
        // The line is bytes [lineBegin, lineEnd); each word is tried on it. Empty words (runs of
        // spaces) at the start of a line are dropped, as the wrapped rendering drops them.
        size_t lineBegin = start, lineEnd = start;
        bool lineEmpty = true;
        for (size_t i = start;;) {
            size_t sp = text.find(' ', i);
            size_t wordEnd = sp == std::string::npos || sp > paraEnd ? paraEnd : sp;
            if (lineEmpty) {
                lineBegin = i;
            } else if (width(lineBegin, wordEnd) > maxW) {
                lines.push_back({lineBegin, lineEnd, false});
                lineBegin = i;
            }
            lineEnd = wordEnd;
            lineEmpty = lineEnd == lineBegin;
            if (wordEnd == paraEnd) break;
            i = wordEnd + 1;
        }
        lines.push_back({lineBegin, lineEnd, true});
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

namespace {
// The font text is measured with at `sizePx`: the style's measuring face set to that size. Falls
// back to the library's font of that size (which logs a missing file and picks the regular face
// for a missing bold one) when the measuring face cannot be opened or resized.
TTF_Font* MeasureFont(int sizePx, bool bold) {
    if (!EnsureTtf()) return nullptr;
    State& s = S();
    bool useBold = bold && !s.failedBold;
    if (!useBold && s.failedRegular) return nullptr;
    MeasureFace* faces = s.measure[useBold ? 1 : 0];
    int size = std::clamp(sizePx, 1, FontLibrary::kMaxSize);
    MeasureFace* m = nullptr;
    for (int i = 0; i < kMeasureFaces && !m; ++i)
        if (faces[i].font && faces[i].size == size) m = &faces[i];
    if (!m) {
        // The face with the fewest recent measurements (the oldest of those) is switched to the
        // size. A label that shrinks tries a run of sizes once each; a counter measures at one
        // size every time it changes: by last use alone the run would push the counter's face
        // out and its glyphs would all be loaded again at its next change. The halving now and
        // then lets a face busy long ago give way. Another face is opened only once the open ones
        // have been switched kSwitchesPerFace times each: a face's first glyph costs FreeType's
        // analysis of the whole font, about as much as loading a hundred glyphs again.
        unsigned long long& switches = s.measureSwitches[useBold ? 1 : 0];
        int open = 0;
        MeasureFace* unopened = nullptr;
        for (int i = 0; i < kMeasureFaces; ++i) {
            if (faces[i].font) {
                if (!m || faces[i].hits < m->hits || (faces[i].hits == m->hits && faces[i].used < m->used)) m = &faces[i];
                ++open;
            } else if (!unopened) {
                unopened = &faces[i];
            }
        }
        if (unopened && (open == 0 || switches >= static_cast<unsigned long long>(open) * kSwitchesPerFace)) {
            m = unopened;
        } else if (++switches % kAgeEvery == 0) {
            for (int i = 0; i < kMeasureFaces; ++i) faces[i].hits /= 2;
        }
        m->hits = 0;
        if (!m->font) {
            const std::string& path = useBold ? FontLibrary::boldPath : FontLibrary::regularPath;
            m->font = OpenFace(path, size);
            if (!m->font) return FontLibrary::Get(size, bold);
            TTF_SetFontHinting(m->font, TTF_HINTING_LIGHT);
        } else if (TTF_SetFontSize(m->font, size) != 0) {
            TTF_CloseFont(m->font);
            *m = {};
            return FontLibrary::Get(size, bold);
        }
        m->size = size;
    }
    m->used = ++s.measureClock;
    ++m->hits;
    return m->font;
}

// Widest line and line count of a text laid out by WrapTextLines.
int CountWrappedLines(TTF_Font* f, const std::string& text, int maxW, int& widest) {
    widest = 0;
    std::vector<TextLine> lines = WrapTextLines(f, text, maxW);
    for (size_t i = 0; i < lines.size(); ++i) {
        int lw = 0, h = 0;
        TTF_SizeUTF8(f, text.substr(lines[i].begin, lines[i].end - lines[i].begin).c_str(), &lw, &h);
        // A paragraph's last line is counted at most the wrap width wide, the others as they are.
        widest = std::max(widest, lines[i].lastOfParagraph ? std::min(lw, maxW) : lw);
    }
    return std::max(1, static_cast<int>(lines.size()));
}
}  // namespace

namespace {
Vec2 MeasureDrawn(const std::string& utf8, float sizePx, bool bold, float maxWidthPx) {
    if (utf8.empty()) return {0, 0};
    int raster = TextRasterSize(sizePx);
    float k = sizePx / static_cast<float>(raster);
    State& s = S();
    const int wrapPx = maxWidthPx > 0 ? static_cast<int>(maxWidthPx / k) : -1;
    // A figure kept from before needs no face: looking it up first leaves the measuring faces at
    // the sizes that still measure new texts. (Figures are kept only while a font could be used.)
    MeasureKeyView view{utf8, raster, bold && !s.failedBold, wrapPx};
    if (auto it = s.measured.find(view); it != s.measured.end()) return {it->second.w * k, static_cast<float>(it->second.h) * k};
    TTF_Font* f = MeasureFont(raster, bold);
    if (!f) {
        // Rough figures so layout still works without the font file.
        size_t chars = 0;
        for (unsigned char ch : utf8)
            if ((ch & 0xC0) != 0x80) ++chars;
        return {static_cast<float>(chars) * sizePx * 0.55f, sizePx * 1.17f};
    }
    // Opening the bold face may just have failed: the regular one measured, and is the key.
    if (view.bold && s.failedBold) {
        view.bold = false;
        if (auto it = s.measured.find(view); it != s.measured.end()) return {it->second.w * k, static_cast<float>(it->second.h) * k};
    }
    MeasuredPx px{0, 0};
    if (wrapPx >= 0 || utf8.find('\n') != std::string::npos) {
        int widest = 0;
        int lines = CountWrappedLines(f, utf8, wrapPx >= 0 ? wrapPx : 1 << 20, widest);
        px = {widest, (lines - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f)};
    } else {
        TTF_SizeUTF8(f, utf8.c_str(), &px.w, &px.h);
    }
    if (s.measured.size() >= kMaxMeasured) s.measured.clear();
    s.measured.emplace(MeasureKey{utf8, view.size, view.bold, view.wrapPx}, px);
    return {px.w * k, static_cast<float>(px.h) * k};
}

}  // namespace

Vec2 TextMeasure(const std::string& utf8, float sizePx, bool bold, float maxWidthPx) {
    if (utf8.empty() || sizePx <= 0) return {0, 0};
    // Colour tags take no room: measure what is drawn.
    return HasColorTags(utf8) ? MeasureDrawn(VisibleText(utf8), sizePx, bold, maxWidthPx) : MeasureDrawn(utf8, sizePx, bold, maxWidthPx);
}

}  // namespace qv
