/*
 * Renders frames into a 32-bit surface in memory and lets callers read the pixels back. Create
 * makes the surface and a software renderer on top of it, Destroy releases them, and Resize runs
 * both at the new size. Play either hands the span raster the surface's own pixels or leaves the
 * whole list to the base class. Without a surface, playing and reading do nothing.
 */
#include "engine/render/software_target.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace qv {

SoftwareTarget::SoftwareTarget(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) { Create(); }

SoftwareTarget::~SoftwareTarget() { Destroy(); }

void SoftwareTarget::Create() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Error(std::string("Render: cannot make a ") + std::to_string(width_) + "x" + std::to_string(height_) +
                   " frame: " + SDL_GetError());
        return;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
    if (!r) {
        Log::Error(std::string("Render: no software renderer: ") + SDL_GetError());
        return;
    }
    Attach(r);
    if (textCache()) textCache()->keepPixels = true;  // text is blended by the span filler
}

void SoftwareTarget::Destroy() {
    // The renderer draws into surface_, so it is detached before that memory is freed.
    Detach();
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void SoftwareTarget::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size returns early only when a surface exists, so a failed creation is tried
    // again.
    if (width == width_ && height == height_ && surface_) return;
    Destroy();
    width_ = width;
    height_ = height;
    Create();
}

void SoftwareTarget::Play(const DrawList& list, Color clear) {
    if (!renderer_ || !surface_) return;
    if (useSdlGeometry) return SdlTarget::Play(list, clear);
    // SDL gives the pitch in bytes while the raster steps in 4-byte pixels: 5120 becomes 1280.
    raster_.Begin(static_cast<uint32_t*>(surface_->pixels), surface_->pitch / 4, width_, height_);
    PlayCommands(list, clear, &raster_);
    SDL_RenderFlush(renderer_);
}

bool SoftwareTarget::ReadPixels(PixelImage& out) {
    if (!surface_) return false;
    out.width = width_;
    out.height = height_;
    out.argb.resize(static_cast<size_t>(width_) * height_);
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
        // Source rows step by pitch, which may include padding; the output rows are packed at
        // width_.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch);
        std::copy(row, row + width_, out.argb.begin() + static_cast<long>(y) * width_);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

PixelImage::Rgba SoftwareTarget::Pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch);
    uint32_t p = row[x];
    // Unpacks ARGB into RGBA order: 0x80FF4020 gives 255, 64, 32 and alpha 128.
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)};
}

}  // namespace qv
