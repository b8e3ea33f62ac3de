/*
 * Turns hex colour text into four floats from 0 to 1, checking its form before parsing it.
 */
#include "engine/core/math.hpp"

#include <cstdlib>
#include <cstring>

namespace qv {

Color Color::FromHex(const char* hex) {
    if (!hex || hex[0] != '#') return White();
    size_t n = std::strlen(hex + 1);
    if (n != 6 && n != 8) return White();
    // strtoul alone would accept a sign, leading spaces or a 0x prefix, so the characters are
    // checked first.
    for (size_t i = 1; i <= n; ++i) {
        char ch = hex[i];
        bool ok = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (!ok) return White();
    }
    unsigned long v = std::strtoul(hex + 1, nullptr, 16);
    // Six digits get an opaque alpha: ff8000 becomes ff8000ff.
    if (n == 6) v = (v << 8) | 0xff;
    return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f};
}

}  // namespace qv
