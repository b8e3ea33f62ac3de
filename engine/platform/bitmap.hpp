#pragma once
// A decoded picture: 8-bit RGBA pixels, rows top to bottom, no padding.
#include <cstdint>
#include <vector>

namespace qv {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // Channels of one pixel: r, g, b, a.
    const uint8_t* Pixel(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

}  // namespace qv
