// Procedural art (content/art/*.json).
#include "engine/render/shape_art.hpp"
#include "fuzz_target.hpp"

// Each input fills a fresh result, so nothing carries over between runs.
QUIVER_FUZZ_TARGET(art) {
    qv::ShapeArtData out;
    (void)qv::ShapeArtLibrary::Parse(std::string(fuzz::Text(data, size)), "fuzz", out);
    return 0;
}
