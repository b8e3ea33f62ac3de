#pragma once
// Off-screen frame in memory: an SDL software renderer on an SDL_Surface. Needs no display (works
// with SDL's "dummy" video driver or no video at all): headless screenshots, tests, benchmarks.
#include "engine/render/sdl_target.hpp"

namespace qv {

class SoftwareTarget : public SdlTarget {
public:
    explicit SoftwareTarget(int width = 1280, int height = 720);
    ~SoftwareTarget() override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    void Resize(int width, int height);
    bool ReadPixels(PixelImage& out) override;
    // One pixel of the last frame (0,0 = top-left).
    PixelImage::Rgba Pixel(int x, int y) const;
    SDL_Surface* surface() const { return surface_; }
    void Play(const DrawList& list, Color clear) override;
    // Geometry through SDL_RenderGeometry instead of the span filler (slower; same picture).
    bool useSdlGeometry = false;
    bool softEdges() const override { return !useSdlGeometry; }
    const char* kind() const override { return "software"; }

private:
    void Create();
    void Destroy();
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SpanRaster raster_;
};

}  // namespace qv
