#pragma once
// Decoding downloaded PNG and JPEG data (SDL_image) into RGBA pixels. Safe on a worker thread
// once Prepare() has run on the main thread. Pictures whose header declares more than
// kMaxPixels are refused before decoding, so a small file cannot claim gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/bitmap.hpp"

namespace qv {

class ImageDecoder {
public:
    static constexpr long long kMaxPixels = 4096LL * 4096LL;

    // Loads the format decoders once (main thread).
    static void Prepare();
    static bool Decode(const uint8_t* data, size_t size, Bitmap& out, std::string* error = nullptr);
    // The size a PNG or JPEG header declares; false for other data.
    static bool PeekSize(const uint8_t* data, size_t size, int& width, int& height);
};

}  // namespace qv
