#pragma once
// Fills draw-list triangles straight into a 32-bit ARGB frame in memory, for the software target.
// SDL's own software geometry fills each triangle through its bounding box (and blends through a
// temporary surface), several times too slow for a 60 fps frame; this does spans per row with
// the pixel-centre rule, so triangles sharing an edge meet without gaps or double blending.
#include <cstdint>

#include "engine/core/draw_list.hpp"

namespace qv {

class SpanRaster {
public:
    // `pixels` rows of `pitch` pixels (not bytes).
    void Begin(uint32_t* pixels, int pitch, int width, int height);
    // Clip to [x0, x1) x [y0, y1), within the frame.
    void SetClip(int x0, int y0, int x1, int y1);
    void ClearClip() { SetClip(0, 0, width_, height_); }
    void Triangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c);
    // Blends an ARGB image (straight alpha) with its top-left at (x, y), times `alpha`.
    void Blit(const uint32_t* src, int w, int h, int x, int y, uint8_t alpha);
    long pixelsFilled() const { return filled_; }

private:
    void Span(int y, int x0, int x1, const float* c, const float* dcdx, bool flatRow);
    uint32_t* pixels_ = nullptr;
    int pitch_ = 0, width_ = 0, height_ = 0;
    int cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
    long filled_ = 0;
};

}  // namespace qv
