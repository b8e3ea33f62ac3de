#include "engine/render/render_target.hpp"

#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/render/image_library.hpp"

namespace qv {

PixelImage::Rgba PixelImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    uint32_t p = argb[static_cast<size_t>(y) * width + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)};
}

bool RenderTarget::Screenshot(const std::string& path) {
    PixelImage img;
    if (path.empty() || !ReadPixels(img) || img.width <= 0 || img.height <= 0) {
        Log::Error("Screenshot: no frame to save to \"" + path + "\"");
        return false;
    }
    // A frame is opaque whatever the blending left in the alpha channel.
    for (auto& p : img.argb) p |= 0xFF000000u;
    std::error_code ec;
    std::filesystem::path target(path);
    // The picture is written beside the target and renamed over it: a device or a folder there
    // would be replaced, so only a plain file (or nothing yet) is written.
    if (std::filesystem::exists(target, ec) && !std::filesystem::is_regular_file(target, ec)) {
        Log::Error("Screenshot: " + path + " is not a plain file; nothing written");
        return false;
    }
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const ImageLibrary* images = ImageLibrary::Get();
    if (!images) {
        Log::Error("Screenshot: cannot write " + path + ": no PNG writer");
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.argb.data(), img.width, img.height, 32, img.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        Log::Error(std::string("Screenshot: ") + SDL_GetError());
        return false;
    }
    std::string part = path + ".part";
    int rc = images->SavePNG(s, part.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("Screenshot: cannot write " + path + ": " + SDL_GetError());
        std::remove(part.c_str());
        return false;
    }
    std::filesystem::rename(part, target, ec);
    if (ec) {
        Log::Error("Screenshot: cannot write " + path + ": " + ec.message());
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace qv
