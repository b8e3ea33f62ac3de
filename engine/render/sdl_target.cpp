/*
 * Plays a frame's draw list through an SDL_Renderer, command by command in list order. Play calls
 * PlayCommands, which either batches triangles for SDL_RenderGeometry and fills plain rectangles
 * as spans, or, given a SpanRaster, sends triangles straight to it and uses SDL for what is left.
 * Text goes through TextTextureCache, which rasterises a string on a miss and reuses the texture;
 * pictures keep one texture per picture id, uploaded again when the version changes. Painter's
 * order rests on flushing batched triangles and SDL's queue before anything is drawn over them.
 * Detach frees the textures before their renderer.
 */
#include "engine/render/sdl_target.hpp"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/text_markup.hpp"

namespace qv {

// Channels outside 0..1 are clamped before scaling, since a cast to Uint8 would wrap them. Halves
// round away from zero: 0.5 gives 127.5, stored as 128.
SDL_Color ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

namespace {
bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Pixel-centre rule: a pixel is covered when its centre lies inside [lo, hi).
int PixelEdge(float v) { return static_cast<int>(std::ceil(v - 0.5f)); }

// Rounds both edges instead of the width, so rectangles that share an edge neither overlap nor
// leave a gap. x 0.6 with w 1 covers pixel 1 only; x 0.2 with w 0.2 holds no pixel centre and
// comes out with width 0.
SDL_Rect ToPixelRect(const DrawRect& r) {
    int x0 = PixelEdge(r.x), y0 = PixelEdge(r.y), x1 = PixelEdge(r.x + r.w), y1 = PixelEdge(r.y + r.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Two triangles that exactly tile an axis-aligned rectangle whose colour is flat or changes only
// from top to bottom: software renderers fill those as spans many times faster than triangles.
struct RectFill {
    float x0, y0, x1, y1;
    SDL_Color top, bottom;
};
// Tests six indices for a rectangle: gathers the distinct x and y values (exactly two of each),
// maps each vertex to a corner, then checks how the triangles share those corners and colours.
// Indices are used unchecked, so the caller must have validated them. `out` is written only on
// success.
bool AsRect(const SDL_Vertex* v, const int* idx, RectFill& out) {
    const float eps = 1e-3f;
    float xs[2], ys[2];
    int nx = 0, ny = 0;
    for (int k = 0; k < 6; ++k) {
        const SDL_FPoint& p = v[idx[k]].position;
        // Values closer than eps count as the same edge, so rounding noise in a corner does not
        // make a third column or row.
        bool fx = false, fy = false;
        for (int i = 0; i < nx; ++i) fx |= std::fabs(xs[i] - p.x) < eps;
        for (int i = 0; i < ny; ++i) fy |= std::fabs(ys[i] - p.y) < eps;
        if (!fx) {
            if (nx == 2) return false;
            xs[nx++] = p.x;
        }
        if (!fy) {
            if (ny == 2) return false;
            ys[ny++] = p.y;
        }
    }
    if (nx != 2 || ny != 2) return false;
    // Corner of each vertex: bit 0 = right, bit 1 = bottom.
    auto corner = [&](const SDL_FPoint& p) {
        int cx = std::fabs(p.x - std::max(xs[0], xs[1])) < eps ? 1 : 0;
        int cy = std::fabs(p.y - std::max(ys[0], ys[1])) < eps ? 2 : 0;
        return cx | cy;
    };
    int seen[2] = {0, 0};
    // Indexed by corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    SDL_Color cols[4];
    bool have[4] = {false, false, false, false};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& vx = v[idx[t * 3 + k]];
            int c = corner(vx.position);
            if (seen[t] & (1 << c)) return false;  // degenerate triangle
            seen[t] |= 1 << c;
            // The triangles may reach one corner through different vertices, so the position alone
            // is not enough: the colours there must agree too.
            if (have[c] && !SameColor(cols[c], vx.color)) return false;
            cols[c] = vx.color;
            have[c] = true;
        }
    if (!(have[0] && have[1] && have[2] && have[3])) return false;
    // The corners each triangle leaves out must be opposite, so the two halves share a diagonal.
    int miss0 = 0xF & ~seen[0], miss1 = 0xF & ~seen[1];
    // Each triangle has three different corners, so exactly one bit is left in its miss mask,
    // turned here into a corner number. Corners 0,1,3 and 0,3,2 leave out 2 and 1.
    int m0 = miss0 == 1 ? 0 : miss0 == 2 ? 1 : miss0 == 4 ? 2 : 3;
    int m1 = miss1 == 1 ? 0 : miss1 == 2 ? 1 : miss1 == 4 ? 2 : 3;
    // Opposite corners differ in both bits: 0 with 3, 1 with 2. In the example above 2 ^ 1 is 3
    // and the pair passes; two triangles on the same side of a diagonal give 0 and fail.
    if ((m0 ^ m1) != 3) return false;
    // Left and right must match along the top and along the bottom. A horizontal gradient fails
    // here and stays with the triangles, because RectFill holds just one colour per edge.
    if (!SameColor(cols[0], cols[1]) || !SameColor(cols[2], cols[3])) return false;
    out = {std::min(xs[0], xs[1]), std::min(ys[0], ys[1]), std::max(xs[0], xs[1]), std::max(ys[0], ys[1]), cols[0], cols[2]};
    return true;
}
// The two triangles at `i` use four vertices of their own, shared with neither neighbour: a
// quad drawn as such (a rect), not two triangles of a strip. Inside a strip the rest of the shape
// goes through the triangle rasteriser, whose edge rule differs slightly from span filling, and
// mixing the two would open hairline seams.
bool StandaloneQuad(const std::vector<int>& idx, int i, int first, int end, int nv) {
    // All six indices are range-checked here, including the second triangle's, which the caller
    // has not looked at yet. AsRect relies on this having run first.
    int q[6];
    for (int k = 0; k < 6; ++k) {
        q[k] = idx[static_cast<size_t>(i + k)];
        if (q[k] < 0 || q[k] >= nv) return false;
    }
    int distinct[4], nd = 0;
    for (int k = 0; k < 6; ++k) {
        bool seen = false;
        for (int d = 0; d < nd; ++d) seen |= distinct[d] == q[k];
        if (!seen) {
            if (nd == 4) return false;
            distinct[nd++] = q[k];
        }
    }
    // A quad has four distinct vertices, two of them used twice. Three would be the same triangle
    // repeated, and a fifth has already returned above.
    if (nd != 4) return false;
    auto touches = [&](int from) {
        for (int k = from; k < from + 3; ++k)
            for (int d = 0; d < 4; ++d)
                if (idx[static_cast<size_t>(k)] == distinct[d]) return true;
        return false;
    };
    // Only neighbours inside the same command count, hence the bounds `first` and `end`. For i = 6
    // these are the triangles at 3 and 12, the latter looked at only if index 14 exists.
    if (i - 3 >= first && touches(i - 3)) return false;
    if (i + 8 < end && touches(i + 6)) return false;
    return true;
}
}  // namespace

// ---- text textures ----

TextTextureCache::~TextTextureCache() { Clear(); }

// Entries own their textures as plain pointers, so they are destroyed by hand before the map lets
// go of them. The map, the recency list and the byte count must be reset together.
void TextTextureCache::Clear() {
    for (auto& [k, e] : map_) {
        if (e.fill.tex) SDL_DestroyTexture(e.fill.tex);
        if (e.outline.tex) SDL_DestroyTexture(e.outline.tex);
    }
    map_.clear();
    lru_.clear();
    bytes_ = 0;
}

// Drops entries from the back of the list, the least recently used end, until both limits hold or
// nothing is left. Entry pointers handed out earlier for the dropped texts become invalid.
void TextTextureCache::EvictTo(size_t entries, size_t bytes) {
    while (!lru_.empty() && (map_.size() > entries || bytes_ > bytes)) {
        auto it = map_.find(lru_.back());
        if (it != map_.end()) {
            if (it->second.fill.tex) SDL_DestroyTexture(it->second.fill.tex);
            if (it->second.outline.tex) SDL_DestroyTexture(it->second.outline.tex);
            bytes_ -= it->second.bytes;
            map_.erase(it);
        }
        // Popped even when the key was not in the map, so the loop shortens the list on each turn
        // and must end.
        lru_.pop_back();
    }
}

namespace {
// Text with colour spans, laid out line by line as the plain path lays out wrapped text. Each line
// is drawn whole (so its glyphs sit exactly where they sit without the tags) and each run's
// columns, from its first glyph's pen position to its last one's advance, take the run's colour.
// `layout` measures and breaks the lines; `draw` (the same face, or its outlined copy, which
// takes `base` throughout) draws them.
SDL_Surface* RenderMarked(TTF_Font* layout, TTF_Font* draw, const MarkedText& m, int wrapPx, bool multiline, TextAlign align,
                          SDL_Color base, int outlinePx) {
    // Run and line offsets are byte positions in the visible text, with the tags already taken
    // out.
    const std::string& text = m.visible;
    // Without a wrap width, 1 << 20 pixels stands in for one. Single-line text becomes one line
    // that spans all bytes.
    std::vector<TextLine> lines =
        multiline ? WrapTextLines(layout, text, wrapPx > 0 ? wrapPx : 1 << 20) : std::vector<TextLine>{{0, text.size(), true}};
    // Measured with `layout` even when `draw` is the outlined face, so fill and outline break and
    // align alike. An empty range is 0 wide without asking SDL_ttf.
    auto width = [&](size_t b, size_t e) {
        int w = 0, h = 0;
        if (e > b) TTF_SizeUTF8(layout, text.substr(b, e - b).c_str(), &w, &h);
        return w;
    };
    struct Drawn {
        SDL_Surface* s = nullptr;
        int width = 0;  // laid-out width (without the outline)
    };
    std::vector<Drawn> drawn(lines.size());
    int widest = 0, tallest = 0;
    const int skip = TTF_FontLineSkip(layout);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        drawn[i].width = width(l.begin, l.end);
        widest = std::max(widest, drawn[i].width);
        std::string line = text.substr(l.begin, l.end - l.begin);
        // The width is already counted and the line keeps its row at i * skip, so a blank line
        // still takes up space although its surface stays null.
        if (line.find_first_not_of(' ') == std::string::npos) continue;  // nothing inked
        SDL_Surface* s = TTF_RenderUTF8_Blended(draw, line.c_str(), SDL_Color{base.r, base.g, base.b, 255});
        // The copy loop below reads pixels as 32-bit ARGB, so other formats are converted first.
        // If the conversion fails the surface is null and the line is passed over.
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = c;
        }
        drawn[i].s = s;
        if (s) tallest = std::max(tallest, static_cast<int>(i) * skip + s->h);
    }
    auto release = [&] {
        for (Drawn& d : drawn)
            if (d.s) SDL_FreeSurface(d.s);
    };
    // Trailing blank lines have no surface to extend the height, so it is at least what the line
    // count asks for: 3 lines with skip 20, font height 22 and no outline need 2 * 20 + 22 = 62.
    tallest = std::max(tallest, (static_cast<int>(lines.size()) - 1) * skip + TTF_FontHeight(layout) + 2 * outlinePx);
    // A widest line of 0 creates no surface and ends in the null return, after the line surfaces
    // have been released.
    SDL_Surface* out = widest > 0 ? SDL_CreateRGBSurfaceWithFormat(0, widest + 2 * outlinePx, tallest, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
    if (!out) {
        release();
        return nullptr;
    }
    SDL_FillRect(out, nullptr, 0);
    SDL_LockSurface(out);
    for (size_t i = 0; i < lines.size(); ++i) {
        SDL_Surface* s = drawn[i].s;
        if (!s) continue;
        const TextLine& l = lines[i];
        // Offsets come from widths without the outline, so both passes get the same x. With a
        // widest line of 100, a line of 60 starts at 20 when centred and at 40 when right-aligned.
        const int x = align == TextAlign::Left ? 0 : align == TextAlign::Center ? (widest - drawn[i].width) / 2 : widest - drawn[i].width;
        const int y = static_cast<int>(i) * skip;
        SDL_LockSurface(s);
        // Copying is bounded by the output on both axes: a line's surface can be wider than its
        // measured width when glyphs reach past their advance.
        for (int sy = 0; sy < s->h && y + sy < out->h; ++sy) {
            const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + sy * s->pitch);
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + (y + sy) * out->pitch);
            for (int sx = 0; sx < s->w && x + sx < out->w; ++sx) row[x + sx] = in[sx];
        }
        SDL_UnlockSurface(s);
        if (outlinePx > 0) continue;
        for (const ColorRun& r : m.runs) {
            // A run can cross line breaks, so only its overlap with this line is coloured here;
            // the rest is handled with the other lines.
            size_t b = std::max(r.begin, l.begin), e = std::min(r.end, l.end);
            if (e <= b) continue;
            // At the ends of the line the span is opened to the surface edge, so glyph parts
            // hanging outside their advance are coloured too. Inside the line it follows prefix
            // widths: with x 0, a run from byte 4 to 8 whose prefixes measure 30 and 62 takes
            // columns 30 to 61.
            const int c0 = b == l.begin ? 0 : x + width(l.begin, b), c1 = e == l.end ? out->w : x + width(l.begin, e);
            const SDL_Color c = ToSdl(r.color);
            const uint32_t rgb = static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
            for (int yy = y; yy < std::min(out->h, y + s->h); ++yy) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + yy * out->pitch);
                for (int xx = std::max(0, c0); xx < std::min(out->w, c1); ++xx) {
                    // The glyph's coverage is scaled by the run's alpha and its colour replaced,
                    // so soft edges survive: coverage 200 under alpha 128 becomes 200 * 128 / 255
                    // = 100.
                    uint32_t a = (row[xx] >> 24) * c.a / 255;
                    row[xx] = a << 24 | rgb;
                }
            }
        }
    }
    SDL_UnlockSurface(out);
    release();
    return out;
}
}  // namespace

// Renders one pass (fill or outline) to a trimmed texture in `part`, while w and h report the full
// laid-out box that alignment needs. True with an empty part means the text has no ink; false
// means a font, surface or texture could not be had.
bool TextTextureCache::Rasterise(const std::string& utf8, int size, bool bold, int outlinePx, int wrapPx, TextAlign align,
                                 SDL_Color colour, Entry::Part& part, int& w, int& h) {
    TTF_Font* font = FontLibrary::Get(size, bold, outlinePx);
    if (!font) return false;
    // Alpha is fixed at full, so the texture holds pure coverage and DrawTextCommand can apply any
    // fade later.
    const SDL_Color ink{colour.r, colour.g, colour.b, 255};
    SDL_Surface* s = nullptr;
    bool multiline = wrapPx > 0 || utf8.find('\n') != std::string::npos;
    MarkedText marked = ReadColorMarkup(utf8);
    // Tags show either as runs or as visible text shorter than the input. Text without them takes
    // the plain SDL_ttf paths below.
    if (!marked.runs.empty() || marked.visible.size() != utf8.size()) {
        // Colour spans: the line pieces are measured with the plain face of this size.
        TTF_Font* layout = outlinePx > 0 ? FontLibrary::Get(size, bold, 0) : font;
        if (!layout) return false;
        if (marked.visible.find_first_not_of(" \n") == std::string::npos) {
            part = {};  // only tags (or spaces): nothing to draw
            w = h = 0;
            return true;
        }
        s = RenderMarked(layout, font, marked, wrapPx, multiline, align, ink, outlinePx);
    } else if (multiline) {
        // Alignment is state kept in the font, not an argument of the render call, so it is set
        // before each wrapped render.
        TTF_SetFontWrappedAlign(font, align == TextAlign::Left ? TTF_WRAPPED_ALIGN_LEFT
                                      : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                   : TTF_WRAPPED_ALIGN_RIGHT);
        // A wrap length of 0 makes SDL_ttf break at newlines only, which is what text with '\n'
        // but no width limit needs.
        s = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), ink, static_cast<Uint32>(std::max(0, wrapPx)));
    } else {
        s = TTF_RenderUTF8_Blended(font, utf8.c_str(), ink);
    }
    if (!s) {
        // The counter is static, so five warnings are logged for the whole run, not per text; a
        // text that fails each frame cannot flood the log.
        static int logged = 0;
        if (logged++ < 5) Log::Warning(std::string("Text: cannot render \"") + utf8.substr(0, 40) + "\": " + TTF_GetError());
        return false;
    }
    // Taken before the margins are cut, because the caller positions the whole box and adds the
    // part's offset to it.
    w = s->w;
    h = s->h;
    // Cut the blank margins (line spacing, side bearings): every drawn frame blits less.
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The bounds start inside out, so a failed conversion or a surface without ink leaves x1 <= x0
    // and takes the blank exit. x1 and y1 are exclusive: a single inked pixel at (5, 3) gives 5..6
    // and 3..4, a 1 by 1 part.
    int x0 = argb ? argb->w : 0, y0 = argb ? argb->h : 0, x1 = 0, y1 = 0;
    if (argb) {
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x)
                if (row[x] >> 24) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        }
        SDL_UnlockSurface(argb);
    }
    if (x1 <= x0 || y1 <= y0) {  // nothing inked (spaces): nothing to draw, still laid out
        if (argb != s) SDL_FreeSurface(argb);
        SDL_FreeSurface(s);
        part = {};
        return true;
    }
    // A view into argb's pixels, not a copy: it starts at the first inked pixel and keeps the full
    // pitch to step over the cut columns. argb must stay alive until the texture is made and the
    // pixels are copied.
    SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormatFrom(static_cast<uint8_t*>(argb->pixels) + y0 * argb->pitch + x0 * 4, x1 - x0, y1 - y0,
                                                         32, argb->pitch, SDL_PIXELFORMAT_ARGB8888);
    part.tex = cut ? SDL_CreateTextureFromSurface(renderer_, cut) : nullptr;
    if (keepPixels) {
        // The kept copy is packed, with rows x1 - x0 pixels apart and no padding, unlike the
        // surface it is read from.
        part.pixels.resize(static_cast<size_t>(x1 - x0) * (y1 - y0));
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            std::copy(row + x0, row + x1, part.pixels.begin() + static_cast<long>(y - y0) * (x1 - x0));
        }
    }
    part.x = x0;
    part.y = y0;
    part.w = x1 - x0;
    part.h = y1 - y0;
    // The view goes before the surface whose pixels it borrows. argb may be s itself, so it is
    // freed separately only when it was a conversion.
    if (cut) SDL_FreeSurface(cut);
    if (argb != s) SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    // Checked after the surfaces are freed, so a failed texture leaks nothing.
    if (!part.tex) return false;
    SDL_SetTextureBlendMode(part.tex, SDL_BLENDMODE_BLEND);
    return true;
}

// Looks a text up by everything that shapes its pixels and rasterises it on a miss. Returns null
// for empty text, sizes under one pixel or a failed fill. The entry stays owned by the cache: use
// it before the next Get, which may evict it.
const TextTextureCache::Entry* TextTextureCache::Get(const DrawText& t) {
    if (t.utf8.empty() || t.sizePx < 1.f) return nullptr;
    int size = TextRasterSize(t.sizePx);
    float k = t.sizePx / static_cast<float>(size);
    // The limit is given in target pixels but wrapping happens at raster size, so it is divided by
    // the scale: 200 at k 1.25 becomes 160. It never drops below 1, because 0 would mean no
    // wrapping.
    int wrap = t.maxWidthPx > 0 ? std::max(1, static_cast<int>(t.maxWidthPx / k)) : 0;
    // An invisible outline counts as none: no second texture is made and its colour stays out of
    // the key.
    int outlinePx = t.outline.a > 0 ? TextOutlinePx(size) : 0;
    bool multiline = wrap > 0 || t.utf8.find('\n') != std::string::npos;
    // The key lists text, size, weight, wrap width, outline and colours. A regular "Hi" at 24
    // without wrap or outline gives Hi, the separator, then 24r0o0# and three colour bytes.
    // Anything new that changes the raster must be added here, or texts would share a wrong
    // texture.
    std::string key;
    key.reserve(t.utf8.size() + 24);
    key += t.utf8;
    key += '\x1f';
    key += std::to_string(size);
    key += t.bold ? 'b' : 'r';
    key += std::to_string(wrap);
    key += 'o';
    key += std::to_string(outlinePx);
    // Alignment does not change the raster of a single line, so such texts share one entry
    // whatever their alignment.
    if (multiline) key += static_cast<char>('0' + static_cast<int>(t.align));
    // Colour is part of the texture (an unmodulated blit is the fast one); alpha is applied when
    // drawing, so a fade does not rasterise again.
    SDL_Color fillRgb = ToSdl(t.color), outlineRgb = ToSdl(t.outline);
    key += '#';
    // The first three bytes of SDL_Color are r, g and b. They are appended raw with a length, so a
    // zero byte does not cut the key short.
    key.append(reinterpret_cast<const char*>(&fillRgb), 3);
    if (outlinePx > 0) key.append(reinterpret_cast<const char*>(&outlineRgb), 3);
    if (auto it = map_.find(key); it != map_.end()) {
        ++hits_;
        // Splicing moves the list node to the front without copying the key, and the iterator
        // stored in the entry stays valid.
        if (it->second.lru != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    ++misses_;
    Entry e;
    e.rasterSize = size;
    e.outlinePx = outlinePx;
    // A failed fill is not cached, so the next request tries again. A failed outline is tolerated:
    // the entry is kept and drawn with its fill alone.
    if (!Rasterise(t.utf8, size, t.bold, 0, wrap, t.align, fillRgb, e.fill, e.w, e.h)) return nullptr;
    if (outlinePx > 0) Rasterise(t.utf8, size, t.bold, outlinePx, wrap, t.align, outlineRgb, e.outline, e.ow, e.oh);
    // Four bytes per pixel, doubled when a copy of the pixels is kept, plus a flat 256 per entry.
    // A 100 by 20 fill without outline counts 8256, or 16256 with its copy.
    e.bytes = (static_cast<size_t>(e.fill.w) * e.fill.h * 4 + static_cast<size_t>(e.outline.w) * e.outline.h * 4) * (keepPixels ? 2 : 1) + 256;
    // Makes room before inserting, so the limits hold with the new entry included. An entry larger
    // than maxBytes empties the cache and is stored all the same, since the caller needs it now.
    EvictTo(maxEntries > 0 ? maxEntries - 1 : 0, maxBytes > e.bytes ? maxBytes - e.bytes : 0);
    // The list takes its own copy of the key, so this has to come before the key is moved into the
    // map.
    lru_.push_front(key);
    e.lru = lru_.begin();
    bytes_ += e.bytes;
    auto [it, ok] = map_.emplace(std::move(key), e);
    return &it->second;
}

// ---- playback ----

SdlTarget::~SdlTarget() { Detach(); }

// Takes ownership of the renderer, which Detach later destroys, and lets go of any earlier one
// first. A null renderer leaves the target detached.
void SdlTarget::Attach(SDL_Renderer* r) {
    Detach();
    renderer_ = r;
    if (!r) return;
    texts_ = new TextTextureCache(r);
    SDL_RendererInfo info{};
    // Set for SDL's software renderer alone; a failed query counts as not software. It turns on
    // whole-pixel vertices, unscaled text and separate opaque batches.
    snapVertices_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    splitOpaque_ = snapVertices_;
}

// Can be called repeatedly, since everything released is emptied or nulled. Picture textures go
// first too, because SDL_DestroyRenderer frees the renderer's textures and destroying them
// afterwards would touch freed memory.
void SdlTarget::Detach() {
    DropPictureTextures(true);
    delete texts_;  // textures belong to the renderer: gone before it
    texts_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlTarget::Play(const DrawList& list, Color clear) {
    if (!renderer_) return;
    PlayCommands(list, clear);
    // SDL may hold the commands in a queue; flushing makes the frame complete when Play returns.
    SDL_RenderFlush(renderer_);
}

// Draws the waiting triangles in one call. The indices refer to the whole frame's verts_, so only
// the index batch is cleared and the vertices stay for later batches. One blend mode covers the
// batch, which is why opaque and blended triangles never share one.
void SdlTarget::FlushGeometry() {
    if (batch_.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, verts_.data(), static_cast<int>(verts_.size()), batch_.data(),
                       static_cast<int>(batch_.size()));
    batch_.clear();
}

void SdlTarget::ApplyClip() {
    if (clipStack_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
    else SDL_RenderSetClipRect(renderer_, &clipStack_.back());
}

// Draws outline, then fill, and returns whether anything was queued in SDL. False means nothing
// was drawn or it went straight into the raster, so the caller has no flush to do for it.
bool SdlTarget::DrawTextCommand(const DrawText& t, SpanRaster* raster) {
    const TextTextureCache::Entry* e = texts_ ? texts_->Get(t) : nullptr;
    if (!e) return false;
    float k = t.sizePx / static_cast<float>(e->rasterSize);
    // Software renderers blit an unscaled texture several times faster than a scaled one; the
    // raster size is already within half a pixel of the asked size.
    bool exact = snapVertices_ && t.rotationDeg == 0.f && std::fabs(k - 1.f) < 0.08f;
    // Treats a small mismatch as none: a text asked at 20.4 and rasterised at 20 has k 1.02 and is
    // drawn at its raster size.
    if (exact) k = 1.f;
    float w = e->w * k, h = e->h * k;
    // t.pos is the anchor, not the corner: a centred text 100 wide at x 50 starts at 0. The full
    // laid-out box is used, so trimmed margins do not shift the text.
    float x = t.pos.x - (t.align == TextAlign::Left ? 0.f : t.align == TextAlign::Center ? w * 0.5f : w);
    float y = t.pos.y - (t.valign == TextVAlign::Top ? 0.f : t.valign == TextVAlign::Middle ? h * 0.5f : h);
    if (exact) {
        // Whole pixels keep the unscaled copy sharp and make the integer casts in the raster blit
        // exact.
        x = std::nearbyint(x);
        y = std::nearbyint(y);
    }
    bool queued = false;
    // (bx, by): top-left of the laid-out box the part sits in.
    auto blit = [&](const TextTextureCache::Entry::Part& part, Color c, float bx, float by) {
        if (exact && raster && !part.pixels.empty()) {
            raster->Blit(part.pixels.data(), part.w, part.h, static_cast<int>(bx) + part.x, static_cast<int>(by) + part.y, ToSdl(c).a);
            return;
        }
        if (!part.tex) return;
        queued = true;
        // The texture already has the colour in it; only the alpha varies per draw.
        SDL_SetTextureAlphaMod(part.tex, ToSdl(c).a);
        float dx = bx + part.x * k, dy = by + part.y * k;
        SDL_FRect dst{dx, dy, part.w * k, part.h * k};
        if (t.rotationDeg == 0.f) {
            SDL_RenderCopyF(renderer_, part.tex, nullptr, &dst);
        } else {
            // SDL turns clockwise about a point given relative to the destination.
            SDL_FPoint centre{t.pos.x - dx, t.pos.y - dy};
            SDL_RenderCopyExF(renderer_, part.tex, nullptr, &dst, -t.rotationDeg, &centre, SDL_FLIP_NONE);
        }
    };
    if (e->outline.tex && t.outline.a > 0) {
        // The outlined raster has a border of outlinePx on each side, so its box starts that much
        // earlier, scaled like the rest, to sit evenly around the fill.
        float o = e->outlinePx * k;
        blit(e->outline, t.outline, x - o, y - o);
    }
    blit(e->fill, t.color, x, y);
    return queued;
}

// Frees textures whose picture no longer exists, or all of them. The cache does not keep pictures
// alive; it only notices that they are gone. erase hands back the next iterator, so the loop
// advances itself only for entries it keeps.
void SdlTarget::DropPictureTextures(bool all) {
    for (auto it = pictureTextures_.begin(); it != pictureTextures_.end();) {
        if (all || it->second.picture.expired()) {
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            it = pictureTextures_.erase(it);
        } else {
            ++it;
        }
    }
}

bool SdlTarget::DrawPictureCommand(const DrawPicture& p) {
    const Picture* pic = p.picture.get();
    if (!pic || pic->empty()) return false;
    PictureTexture& t = pictureTextures_[pic->id()];
    // A texture cannot change size, so a resized picture gets a new one through the creation
    // branch below.
    if (t.tex && (t.w != pic->width() || t.h != pic->height())) {
        SDL_DestroyTexture(t.tex);
        t.tex = nullptr;
    }
    if (!t.tex) {
        t.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, pic->width(), pic->height());
        if (!t.tex) {
            // Removes the entry that operator[] has just made or emptied, so no slot without a
            // texture is left behind.
            pictureTextures_.erase(pic->id());
            return false;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        t.w = pic->width();
        t.h = pic->height();
        // A new texture has no contents yet; version 0 makes the comparison below upload any
        // picture whose version is not 0.
        t.version = 0;
        t.picture = p.picture;
    }
    // Pixels are uploaded only when the version has moved, so a still picture costs one copy per
    // frame and no upload. Code that alters a picture has to change its version to be seen.
    if (t.version != pic->version()) {
        SDL_UpdateTexture(t.tex, nullptr, pic->rgba().data(), pic->width() * 4);
        t.version = pic->version();
    }
    // Tint is set before each draw because the modulation stays on the texture, and one picture
    // may appear several times with different tints.
    SDL_Color c = ToSdl(p.tint);
    SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.tex, c.a);
    SDL_FRect dst{p.dst.x, p.dst.y, p.dst.w, p.dst.h};
    SDL_RenderCopyF(renderer_, t.tex, nullptr, &dst);
    return true;
}

// Clears the target and replays the commands in order, through the raster when one is given and
// through SDL batches otherwise. Both paths treat clips alike and leave the renderer unclipped.
void SdlTarget::PlayCommands(const DrawList& list, Color clear, SpanRaster* raster) {
    DropPictureTextures(false);
    clipStack_.clear();
    bool clipEmpty = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color cc = ToSdl(clear);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, 255);
    SDL_RenderClear(renderer_);
    if (raster) {
        // The raster draws without going through SDL's queue, so a clear still waiting there would
        // later wipe what it had drawn.
        SDL_RenderFlush(renderer_);
        raster->ClearClip();
        bool sdlPending = false;  // text queued in SDL that must land before more direct fills
        for (const auto& cmd : list.commands()) {
            switch (cmd.kind) {
                case DrawList::Command::Kind::Geometry: {
                    if (clipEmpty) break;
                    // Inside an empty clip nothing is drawn, yet clip commands are still followed
                    // so the stack stays balanced.
                    if (sdlPending) {
                        SDL_RenderFlush(renderer_);
                        sdlPending = false;
                    }
                    const auto& v = list.vertices();
                    const auto& idx = list.indices();
                    const int nv = static_cast<int>(v.size());
                    int end = std::min(cmd.first + cmd.count, static_cast<int>(idx.size()));
                    for (int i = std::max(0, cmd.first); i + 2 < end; i += 3) {
                        int a = idx[static_cast<size_t>(i)], b = idx[static_cast<size_t>(i) + 1], c = idx[static_cast<size_t>(i) + 2];
                        // Triangles with an index outside the vertex array are skipped one by one;
                        // the rest of the command is still drawn.
                        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) continue;
                        raster->Triangle(v[static_cast<size_t>(a)], v[static_cast<size_t>(b)], v[static_cast<size_t>(c)]);
                    }
                    break;
                }
                case DrawList::Command::Kind::Text:
                    if (!clipEmpty && cmd.text >= 0 && cmd.text < static_cast<int>(list.texts().size())) {
                        if (sdlPending) {
                            SDL_RenderFlush(renderer_);  // keep painter's order with earlier SDL text
                            sdlPending = false;
                        }
                        // Overwriting the flag loses nothing, because earlier pending work was
                        // flushed just above. Text copied straight into the raster returns false.
                        sdlPending = DrawTextCommand(list.texts()[static_cast<size_t>(cmd.text)], raster);
                    }
                    break;
                case DrawList::Command::Kind::Picture:
                    // For pictures cmd.text indexes pictures(). No flush is needed first, since
                    // SDL keeps its own queue in order. The draw call stands left of ||, so a set
                    // flag cannot skip it, and the flag survives a picture that draws nothing.
                    if (!clipEmpty && cmd.text >= 0 && cmd.text < static_cast<int>(list.pictures().size()))
                        sdlPending = DrawPictureCommand(list.pictures()[static_cast<size_t>(cmd.text)]) || sdlPending;
                    break;
                case DrawList::Command::Kind::PushClip:
                case DrawList::Command::Kind::PopClip: {
                    if (cmd.kind == DrawList::Command::Kind::PushClip) {
                        SDL_Rect r = ToPixelRect(cmd.clip);
                        if (!clipStack_.empty()) {
                            SDL_Rect out;
                            // Nested clips only shrink: 50..150 inside 0..100 leaves 50..100.
                            // Without overlap an empty rectangle is pushed, so the matching pop
                            // still finds its own entry.
                            if (!SDL_IntersectRect(&r, &clipStack_.back(), &out)) out = {r.x, r.y, 0, 0};
                            r = out;
                        }
                        clipStack_.push_back(r);
                    } else if (!clipStack_.empty()) {
                        clipStack_.pop_back();
                    }
                    // Worked out again after a pop as well, so leaving an empty clip turns drawing
                    // back on if the enclosing one has an area.
                    clipEmpty = !clipStack_.empty() && (clipStack_.back().w <= 0 || clipStack_.back().h <= 0);
                    if (clipStack_.empty()) raster->ClearClip();
                    else {
                        const SDL_Rect& r = clipStack_.back();
                        raster->SetClip(r.x, r.y, r.x + r.w, r.y + r.h);
                    }
                    if (!clipEmpty) ApplyClip();
                    // Marks SDL's queue as pending, so the next fill or text flushes it, clip
                    // change included.
                    sdlPending = true;
                    break;
                }
            }
        }
        clipStack_.clear();
        // Text and pictures queued last may still wait in SDL when this returns; nothing on this
        // path flushes them.
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }

    // All vertices are converted once up front, so the indices of any command can be used on
    // verts_ unchanged.
    const auto& src = list.vertices();
    verts_.resize(src.size());
    if (snapVertices_) {
        // SDL's software triangle filler is only watertight on whole-pixel corners; between
        // sub-pixel triangles of one shape it can leave hairline gaps.
        for (size_t i = 0; i < src.size(); ++i)
            verts_[i] = {{std::nearbyint(src[i].pos.x), std::nearbyint(src[i].pos.y)}, ToSdl(src[i].color), {0.f, 0.f}};
    } else {
        for (size_t i = 0; i < src.size(); ++i) verts_[i] = {{src[i].pos.x, src[i].pos.y}, ToSdl(src[i].color), {0.f, 0.f}};
    }
    const auto& idx = list.indices();
    const int nv = static_cast<int>(verts_.size());
    batch_.clear();

    for (const auto& cmd : list.commands()) {
        switch (cmd.kind) {
            case DrawList::Command::Kind::Geometry: {
                if (clipEmpty) break;
                int end = std::min(cmd.first + cmd.count, static_cast<int>(idx.size()));
                for (int i = cmd.first; i + 2 < end; i += 3) {
                    const int* tri = &idx[static_cast<size_t>(i)];
                    if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0 || tri[0] >= nv || tri[1] >= nv || tri[2] >= nv) continue;
                    RectFill rf;
                    // A rectangle needs six indices left in this command. The order of the tests
                    // matters: StandaloneQuad checks the index ranges before AsRect follows them.
                    if (i + 5 < end && StandaloneQuad(idx, i, cmd.first, end, nv) && AsRect(verts_.data(), tri, rf)) {
                        // Triangles batched so far lie beneath this rectangle and must be drawn
                        // first.
                        FlushGeometry();
                        SDL_Rect r = ToPixelRect({rf.x0, rf.y0, rf.x1 - rf.x0, rf.y1 - rf.y0});
                        // A rectangle too thin to cover a pixel centre draws nothing, but its two
                        // triangles are still used up.
                        if (r.w > 0 && r.h > 0) {
                            if (SameColor(rf.top, rf.bottom)) {
                                // At full alpha blending gives the same pixels as a plain copy, so
                                // the software renderer is spared the blend.
                                SDL_SetRenderDrawBlendMode(renderer_, splitOpaque_ && rf.top.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                                SDL_SetRenderDrawColor(renderer_, rf.top.r, rf.top.g, rf.top.b, rf.top.a);
                                SDL_RenderFillRect(renderer_, &r);
                            } else {
                                // Vertical gradient: one band per run of rows of the same colour.
                                float hgt = rf.y1 - rf.y0;
                                auto rowColour = [&](int row) {
                                    // Each row takes the colour at its centre. From 0 at y 0 to
                                    // 200 at y 4, row 0 has t 0.125 and value 25, row 3 has t
                                    // 0.875 and value 175.
                                    float t = std::clamp((row + 0.5f - rf.y0) / hgt, 0.f, 1.f);
                                    auto mix = [t](Uint8 a, Uint8 b) { return static_cast<Uint8>(std::lround(a + (b - a) * t)); };
                                    return SDL_Color{mix(rf.top.r, rf.bottom.r), mix(rf.top.g, rf.bottom.g), mix(rf.top.b, rf.bottom.b),
                                                     mix(rf.top.a, rf.bottom.a)};
                                };
                                int row = r.y;
                                while (row < r.y + r.h) {
                                    SDL_Color c = rowColour(row);
                                    int run = row + 1;
                                    while (run < r.y + r.h && SameColor(rowColour(run), c)) ++run;
                                    SDL_SetRenderDrawBlendMode(renderer_, splitOpaque_ && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                                    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                                    // Bands meet without overlapping, so each row is filled once
                                    // and translucent gradients do not blend twice.
                                    SDL_Rect band{r.x, row, r.w, run - row};
                                    SDL_RenderFillRect(renderer_, &band);
                                    row = run;
                                }
                            }
                        }
                        // Together with the loop's own step this skips both triangles of the quad.
                        i += 3;
                        continue;
                    }
                    // One translucent vertex makes the whole triangle blended. Without
                    // splitOpaque_ this is always false, so alpha never breaks up a batch.
                    bool opaque = splitOpaque_ && verts_[tri[0]].color.a == 255 && verts_[tri[1]].color.a == 255 &&
                                  verts_[tri[2]].color.a == 255;
                    // A change of opacity ends the batch instead of sorting triangles into two,
                    // which would break painter's order.
                    if (!batch_.empty() && opaque != batchOpaque_) FlushGeometry();
                    batchOpaque_ = opaque;
                    batch_.insert(batch_.end(), {tri[0], tri[1], tri[2]});
                }
                break;
            }
            case DrawList::Command::Kind::Text:
                // Flushed even if the text turns out to draw nothing: batched triangles lie under
                // it and have to reach SDL first.
                FlushGeometry();
                if (!clipEmpty && cmd.text >= 0 && cmd.text < static_cast<int>(list.texts().size()))
                    DrawTextCommand(list.texts()[static_cast<size_t>(cmd.text)]);
                break;
            case DrawList::Command::Kind::Picture:
                FlushGeometry();
                if (!clipEmpty && cmd.text >= 0 && cmd.text < static_cast<int>(list.pictures().size()))
                    DrawPictureCommand(list.pictures()[static_cast<size_t>(cmd.text)]);
                break;
            case DrawList::Command::Kind::PushClip: {
                // Triangles batched before this belong to the old clip and must be drawn before
                // SDL's clip changes; the same holds for PopClip.
                FlushGeometry();
                SDL_Rect r = ToPixelRect(cmd.clip);
                if (!clipStack_.empty()) {
                    SDL_Rect out;
                    if (!SDL_IntersectRect(&r, &clipStack_.back(), &out)) out = {r.x, r.y, 0, 0};
                    r = out;
                }
                clipStack_.push_back(r);
                // SDL treats an empty clip rectangle as no clipping at all: skip drawing instead.
                clipEmpty = r.w <= 0 || r.h <= 0;
                if (!clipEmpty) ApplyClip();
                break;
            }
            case DrawList::Command::Kind::PopClip:
                FlushGeometry();
                // A pop without a push is ignored; the stack is then empty and ApplyClip switches
                // clipping off.
                if (!clipStack_.empty()) clipStack_.pop_back();
                clipEmpty = !clipStack_.empty() && (clipStack_.back().w <= 0 || clipStack_.back().h <= 0);
                if (!clipEmpty) ApplyClip();
                break;
        }
    }
    // Triangles after the last text, rectangle or clip are still in the batch, and they need the
    // current clip, so this comes before the clip is lifted.
    FlushGeometry();
    clipStack_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace qv
