/*
 * Reads the declared size of a PNG or JPEG from its leading bytes, and decodes the picture through
 * SDL_image into tightly packed RGBA rows. Decode calls PeekSize first, so other formats and
 * oversized pictures are turned away before SDL_image is given the data. The output is filled only
 * once loading and conversion have both succeeded.
 */
#include "engine/platform/image_decoder.hpp"

#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>

#include "engine/render/image_library.hpp"

namespace qv {
namespace {

// The casts come before the shifts because a top byte of 0x80 or more would overflow a signed int.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
int Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }

bool PngSize(const uint8_t* d, size_t n, int& w, int& h) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Eight signature bytes, four of chunk length and the "IHDR" tag come first; width is at byte
    // 16 and height at 20, so 24 bytes are needed.
    if (n < 24 || std::memcmp(d, kSig, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    uint32_t pw = Be32(d + 16), ph = Be32(d + 20);
    // Larger values would turn negative in the int results.
    if (pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// Walks the segments that follow the two-byte start marker until one carries the frame size; data
// that ends earlier gives false.
bool JpegSize(const uint8_t* d, size_t n, int& w, int& h) {
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xFF) return false;
        uint8_t marker = d[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone without a length field, so only their own two bytes are
        // skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            i += 2;
            continue;
        }
        int len = Be16(d + i + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (len < 2) return false;
        // Start-of-frame markers carry the size; C4 (DHT), C8 (JPG) and CC (DAC) do not.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Counted from the marker, height is at 5 and width at 7, two bytes each, so nine
            // bytes must be present.
            if (i + 9 > n) return false;
            h = Be16(d + i + 5);
            w = Be16(d + i + 7);
            return true;
        }
        // Only the marker is added, since len includes its own field: a segment at 2 with length
        // 16 leads to 20.
        i += 2 + static_cast<size_t>(len);
    }
    return false;
}

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

void ImageDecoder::Prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const ImageLibrary* images = ImageLibrary::Get()) images->Init(IMG_INIT_PNG | IMG_INIT_JPG);
    });
}

bool ImageDecoder::PeekSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (!data) return false;
    return PngSize(data, size, width, height) || JpegSize(data, size, width, height);
}

bool ImageDecoder::Decode(const uint8_t* data, size_t size, Bitmap& out, std::string* error) {
    // Cleared first, so that a failure leaves an empty bitmap and not the previous picture.
    out = Bitmap{};
    int w = 0, h = 0;
    if (!PeekSize(data, size, w, h)) return Fail(error, "not a PNG or JPEG picture");
    // Multiplied as long long, because 65535 x 65535 does not fit an int. 4096 x 4096 is just
    // accepted.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPixels)
        return Fail(error, "picture size " + std::to_string(w) + "x" + std::to_string(h) + " refused");
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return Fail(error, SDL_GetError());
    const ImageLibrary* images = ImageLibrary::Get();
    if (!images) {
        SDL_RWclose(rw);
        return Fail(error, "no picture decoder");
    }
    // The 1 makes Load_RW close rw even when loading fails, so it must not be closed again below.
    SDL_Surface* loaded = images->Load_RW(rw, 1);
    if (!loaded) return Fail(error, std::string("picture could not be decoded: ") + SDL_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return Fail(error, std::string("picture could not be converted: ") + SDL_GetError());
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(out.width) * 4;
    // Copied row by row because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < out.height; ++y) std::memcpy(out.rgba.data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace qv
