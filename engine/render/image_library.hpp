#pragma once
// SDL2_image, opened when a picture is first written or decoded (most runs do neither, and it
// brings the JPEG, TIFF and WebP libraries with it).
#include <SDL2/SDL_image.h>

namespace qv {

struct ImageLibrary {
    decltype(&::IMG_Init) Init = nullptr;
    decltype(&::IMG_Load_RW) Load_RW = nullptr;
    decltype(&::IMG_SavePNG) SavePNG = nullptr;

    // The bound library, or null (logged once) when it or one of these functions is missing.
    static const ImageLibrary* Get();
};

}  // namespace qv
