/*
 * Loads SDL2_mixer at run time and binds its functions into one shared table of pointers, which
 * callers reach through Get and must check for null.
 */
#include "engine/audio/mixer_library.hpp"

#include "engine/core/shared_library.hpp"

namespace qv {

const MixerLibrary* MixerLibrary::Get() {
    // Initialised once, even if threads race here, so the first outcome is kept: after a failure
    // later calls return null without trying again.
    static const MixerLibrary* bound = [] () -> const MixerLibrary* {
        static SharedLibrary lib(QUIVER_SONAME_SDL2_MIXER, "Sound");
        static MixerLibrary m;
        bool ok = lib.Open() && lib.Bind(m.OpenAudio, "Mix_OpenAudio") && lib.Bind(m.CloseAudio, "Mix_CloseAudio") &&
                  lib.Bind(m.QuerySpec, "Mix_QuerySpec") && lib.Bind(m.AllocateChannels, "Mix_AllocateChannels") &&
                  lib.Bind(m.QuickLoad_RAW, "Mix_QuickLoad_RAW") && lib.Bind(m.FreeChunk, "Mix_FreeChunk") &&
                  lib.Bind(m.PlayChannel, "Mix_PlayChannel") && lib.Bind(m.HaltChannel, "Mix_HaltChannel") &&
                  lib.Bind(m.Playing, "Mix_Playing") && lib.Bind(m.Volume, "Mix_Volume") && lib.Bind(m.RegisterEffect, "Mix_RegisterEffect") &&
                  lib.Bind(m.UnregisterAllEffects, "Mix_UnregisterAllEffects");
        // The chain stops at the first failure, which can leave m partly bound, so the table is
        // handed out only when every bind succeeded.
        return ok ? &m : nullptr;
    }();
    return bound;
}

}  // namespace qv
