// Skeletal animations (content/anim/*.json).
#include "engine/anim/skeleton_data.hpp"
#include "fuzz_target.hpp"

// The result is dropped: refused or taken, Parse just has to return.
QUIVER_FUZZ_TARGET(animation) {
    (void)qv::SkeletonData::Parse(std::string(fuzz::Text(data, size)), "fuzz");
    return 0;
}
