#include "engine/render/span_raster.hpp"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {
// First pixel whose centre is at or after v: ceil(v - 0.5), without the libm call.
inline int PixelEdge(float v) {
    float t = std::clamp(v - 0.5f, -1e7f, 1e7f);  // far off-frame points must not overflow an int
    int i = static_cast<int>(t);
    return i + (static_cast<float>(i) < t ? 1 : 0);
}

inline uint32_t Pack(int r, int g, int b, int a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}
// Solid run of one colour; sixteen bytes a store where the compiler allows (this loop is most of
// a frame's pixels: sky, ground, panels).
inline void FillRun(uint32_t* p, int n, uint32_t v) {
#if defined(__GNUC__)
    typedef uint32_t V4 __attribute__((vector_size(16), aligned(4)));
    const V4 vv = {v, v, v, v};
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        *reinterpret_cast<V4*>(p + i) = vv;
        *reinterpret_cast<V4*>(p + i + 4) = vv;
        *reinterpret_cast<V4*>(p + i + 8) = vv;
        *reinterpret_cast<V4*>(p + i + 12) = vv;
    }
    for (; i + 4 <= n; i += 4) *reinterpret_cast<V4*>(p + i) = vv;
    for (; i < n; ++i) p[i] = v;
#else
    std::fill(p, p + n, v);
#endif
}
inline int Clamp255(float v) { return v <= 0.f ? 0 : v >= 255.f ? 255 : static_cast<int>(v + 0.5f); }
// x * a / 255, rounded, for x and a in 0..255.
inline uint32_t Mul255(uint32_t x, uint32_t a) {
    uint32_t t = x * a + 128;
    return (t + (t >> 8)) >> 8;
}
// Source over: the blend SDL_BLENDMODE_BLEND does (dst alpha = a + dstA * (1 - a)).
inline uint32_t Blend(uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint32_t ia = 255 - a;
    uint32_t dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
    return ((Mul255(a, 255) + Mul255(da, ia)) << 24) | ((Mul255(r, a) + Mul255(dr, ia)) << 16) | ((Mul255(g, a) + Mul255(dg, ia)) << 8) |
           (Mul255(b, a) + Mul255(db, ia));
}

struct Edge {
    float x0, y0, y1, dxdy;
    bool active = false;
    // Edges are kept top to bottom so both triangles that share one compute the same x bits.
    void Set(Vec2 p, Vec2 q) {
        if (q.y < p.y || (q.y == p.y && q.x < p.x)) std::swap(p, q);
        active = q.y > p.y;
        x0 = p.x;
        y0 = p.y;
        y1 = q.y;
        dxdy = active ? (q.x - p.x) / (q.y - p.y) : 0.f;
    }
    float At(float yc) const { return x0 + (yc - y0) * dxdy; }
};
}  // namespace

void SpanRaster::Begin(uint32_t* pixels, int pitch, int width, int height) {
    pixels_ = pixels;
    pitch_ = pitch;
    width_ = width;
    height_ = height;
    filled_ = 0;
    ClearClip();
}

void SpanRaster::SetClip(int x0, int y0, int x1, int y1) {
    cx0_ = std::clamp(x0, 0, width_);
    cy0_ = std::clamp(y0, 0, height_);
    cx1_ = std::clamp(x1, cx0_, width_);
    cy1_ = std::clamp(y1, cy0_, height_);
}

void SpanRaster::Span(int y, int x0, int x1, const float* c, const float* dcdx, bool flatRow) {
    uint32_t* row = pixels_ + static_cast<long>(y) * pitch_;
    filled_ += x1 - x0;
    if (flatRow) {
        int r = Clamp255(c[0]), g = Clamp255(c[1]), b = Clamp255(c[2]), a = Clamp255(c[3]);
        if (a == 0) return;
        if (a == 255) {
            FillRun(row + x0, x1 - x0, Pack(r, g, b, 255));
            return;
        }
        // Source over, red and blue (and alpha and green) two lanes at a time.
        const uint32_t ua = static_cast<uint32_t>(a), ia = 255 - ua;
        const uint32_t srcRB = ((static_cast<uint32_t>(r) << 16) | static_cast<uint32_t>(b)) * ua;
        const uint32_t srcAG = ((255u << 16) | static_cast<uint32_t>(g)) * ua;
        for (int x = x0; x < x1; ++x) {
            uint32_t d = row[x];
            uint32_t rb = (d & 0x00ff00ffu) * ia + srcRB;
            uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + srcAG;
            rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            ag = (ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            row[x] = rb | ag;
        }
        return;
    }
    float r = c[0], g = c[1], b = c[2], a = c[3];
    if (dcdx[0] == 0.f && dcdx[1] == 0.f && dcdx[2] == 0.f) {
        // One colour fading across (soft edges, fades): only alpha changes along the row.
        const uint32_t rb0 = (static_cast<uint32_t>(Clamp255(r)) << 16) | static_cast<uint32_t>(Clamp255(b));
        const uint32_t ag0 = (255u << 16) | static_cast<uint32_t>(Clamp255(g));
        for (int x = x0; x < x1; ++x, a += dcdx[3]) {
            uint32_t ua = static_cast<uint32_t>(Clamp255(a));
            if (ua == 0) continue;
            uint32_t ia = 255 - ua, d = row[x];
            uint32_t rb = (d & 0x00ff00ffu) * ia + rb0 * ua;
            uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + ag0 * ua;
            rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            ag = (ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            row[x] = rb | ag;
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        int ia = Clamp255(a);
        if (ia == 255) row[x] = Pack(Clamp255(r), Clamp255(g), Clamp255(b), 255);
        else if (ia > 0)
            row[x] = Blend(row[x], static_cast<uint32_t>(Clamp255(r)), static_cast<uint32_t>(Clamp255(g)), static_cast<uint32_t>(Clamp255(b)),
                           static_cast<uint32_t>(ia));
        r += dcdx[0];
        g += dcdx[1];
        b += dcdx[2];
        a += dcdx[3];
    }
}

void SpanRaster::Blit(const uint32_t* src, int w, int h, int x, int y, uint8_t alpha) {
    if (!pixels_ || alpha == 0) return;
    int sx0 = std::max(0, cx0_ - x), sy0 = std::max(0, cy0_ - y);
    int sx1 = std::min(w, cx1_ - x), sy1 = std::min(h, cy1_ - y);
    for (int sy = sy0; sy < sy1; ++sy) {
        const uint32_t* s = src + static_cast<long>(sy) * w;
        uint32_t* d = pixels_ + static_cast<long>(y + sy) * pitch_ + x;
        for (int sx = sx0; sx < sx1; ++sx) {
            uint32_t p = s[sx];
            uint32_t ua = p >> 24;
            if (ua == 0) continue;
            if (alpha != 255) ua = Mul255(ua, alpha);
            if (ua == 255) {
                d[sx] = p | 0xff000000u;
                continue;
            }
            uint32_t ia = 255 - ua, q = d[sx];
            uint32_t rb = (q & 0x00ff00ffu) * ia + (p & 0x00ff00ffu) * ua;
            uint32_t ag = ((q >> 8) & 0x00ff00ffu) * ia + (((p >> 8) & 0xffu) | 0x00ff0000u) * ua;
            rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            ag = (ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
            d[sx] = rb | ag;
        }
    }
    filled_ += static_cast<long>(std::max(0, sx1 - sx0)) * std::max(0, sy1 - sy0);
}

void SpanRaster::Triangle(const DrawVertex& va, const DrawVertex& vb, const DrawVertex& vc) {
    if (!pixels_ || cx0_ >= cx1_ || cy0_ >= cy1_) return;
    Vec2 p0 = va.pos, p1 = vb.pos, p2 = vc.pos;
    float area = Vec2::Cross(p1 - p0, p2 - p0);
    if (!(std::fabs(area) > 1e-6f)) return;  // also drops NaN
    float minY = std::min({p0.y, p1.y, p2.y}), maxY = std::max({p0.y, p1.y, p2.y});
    int y0 = std::max(cy0_, PixelEdge(minY)), y1 = std::min(cy1_, PixelEdge(maxY));
    if (y0 >= y1) return;
    float minX = std::min({p0.x, p1.x, p2.x}), maxX = std::max({p0.x, p1.x, p2.x});
    if (PixelEdge(maxX) <= cx0_ || PixelEdge(minX) >= cx1_) return;

    // Colour as a plane over the triangle (0..255 per channel).
    const Color& ca = va.color;
    const Color& cb = vb.color;
    const Color& cc = vc.color;
    float k[3][4] = {{ca.r * 255.f, ca.g * 255.f, ca.b * 255.f, ca.a * 255.f},
                     {cb.r * 255.f, cb.g * 255.f, cb.b * 255.f, cb.a * 255.f},
                     {cc.r * 255.f, cc.g * 255.f, cc.b * 255.f, cc.a * 255.f}};
    bool flat = ca == cb && cb == cc;
    float dcdx[4] = {0, 0, 0, 0}, dcdy[4] = {0, 0, 0, 0};
    bool flatRow = flat;
    if (!flat) {
        Vec2 e1 = p1 - p0, e2 = p2 - p0;
        float inv = 1.f / area;
        float span = maxX - minX;
        flatRow = true;
        for (int ch = 0; ch < 4; ++ch) {
            float d1 = k[1][ch] - k[0][ch], d2 = k[2][ch] - k[0][ch];
            if (d1 == 0.f && d2 == 0.f) continue;  // this channel is flat: derivatives stay 0
            dcdx[ch] = (d1 * e2.y - d2 * e1.y) * inv;
            dcdy[ch] = (d2 * e1.x - d1 * e2.x) * inv;
            // A vertical gradient: one colour per row is exact enough.
            if (std::fabs(dcdx[ch]) * span >= 0.25f) flatRow = false;
        }
    }
    // Vertices top to bottom: the long edge top-bottom runs beside the upper short edge, then
    // the lower one.
    Vec2 s0 = p0, s1 = p1, s2 = p2;
    if (s1.y < s0.y) std::swap(s0, s1);
    if (s2.y < s1.y) std::swap(s1, s2);
    if (s1.y < s0.y) std::swap(s0, s1);
    Edge longEdge, upper, lower;
    longEdge.Set(s0, s2);
    upper.Set(s0, s1);
    lower.Set(s1, s2);
    // Only alpha changes (soft edges, fades): blended inline, most of these spans are a pixel or two.
    const bool alphaOnly = !flat && !flatRow && dcdx[0] == 0.f && dcdx[1] == 0.f && dcdx[2] == 0.f && dcdy[0] == 0.f &&
                           dcdy[1] == 0.f && dcdy[2] == 0.f;
    const uint32_t rb0 = (static_cast<uint32_t>(Clamp255(k[0][0])) << 16) | static_cast<uint32_t>(Clamp255(k[0][2]));
    const uint32_t ag0 = (255u << 16) | static_cast<uint32_t>(Clamp255(k[0][1]));
    // First row at or below the middle vertex.
    const int yMid = std::clamp(PixelEdge(s1.y), y0, y1);
    auto rows = [&](int from, int to, const Edge& shortEdge) {
        if (!shortEdge.active) return;
        for (int y = from; y < to; ++y) {
            float yc = static_cast<float>(y) + 0.5f;
            float xa = longEdge.At(yc), xb = shortEdge.At(yc);
            float xl = xa < xb ? xa : xb, xr = xa < xb ? xb : xa;
            int x0 = std::max(cx0_, PixelEdge(xl)), x1 = std::min(cx1_, PixelEdge(xr));
            if (x0 >= x1) continue;
            if (alphaOnly) {
                float a = k[0][3] + (static_cast<float>(x0) + 0.5f - p0.x) * dcdx[3] + (yc - p0.y) * dcdy[3];
                uint32_t* row = pixels_ + static_cast<long>(y) * pitch_;
                filled_ += x1 - x0;
                for (int x = x0; x < x1; ++x, a += dcdx[3]) {
                    uint32_t ua = static_cast<uint32_t>(Clamp255(a));
                    if (ua == 0) continue;
                    uint32_t ia = 255 - ua, d = row[x];
                    uint32_t rb = (d & 0x00ff00ffu) * ia + rb0 * ua;
                    uint32_t ag = ((d >> 8) & 0x00ff00ffu) * ia + ag0 * ua;
                    rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
                    ag = (ag + 0x00800080u + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
                    row[x] = rb | ag;
                }
                continue;
            }
            float c[4];
            if (flat) {
                for (int ch = 0; ch < 4; ++ch) c[ch] = k[0][ch];
            } else {
                // Colour at the first pixel centre (or the span's middle for one colour per row).
                float px = flatRow ? (x0 + x1) * 0.5f : static_cast<float>(x0) + 0.5f;
                for (int ch = 0; ch < 4; ++ch) c[ch] = k[0][ch] + (px - p0.x) * dcdx[ch] + (yc - p0.y) * dcdy[ch];
            }
            Span(y, x0, x1, c, dcdx, flatRow);
        }
    };
    // Rows whose centre lies above the middle vertex pair the long edge with the upper one.
    rows(y0, yMid, upper);
    rows(yMid, y1, lower);
}

}  // namespace qv
