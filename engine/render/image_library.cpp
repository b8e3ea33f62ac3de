/*
 * Binds SDL2_image's functions once, on the first Get, and keeps the outcome for later calls.
 */
#include "engine/render/image_library.hpp"

#include "engine/core/shared_library.hpp"

namespace qv {

const ImageLibrary* ImageLibrary::Get() {
    static const ImageLibrary* bound = [] () -> const ImageLibrary* {
        static SharedLibrary lib(QUIVER_SONAME_SDL2_IMAGE, "Pictures");
        static ImageLibrary m;
        // The first failure skips the rest, and that null stays for the whole run.
        bool ok = lib.Open() && lib.Bind(m.Init, "IMG_Init") && lib.Bind(m.Load_RW, "IMG_Load_RW") &&
                  lib.Bind(m.SavePNG, "IMG_SavePNG");
        return ok ? &m : nullptr;
    }();
    return bound;
}

}  // namespace qv
