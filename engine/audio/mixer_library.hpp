#pragma once
// SDL2_mixer, opened when a sound device is first wanted (a headless or silent run never maps it,
// nor the codec and sound-server libraries it brings).
#include <SDL_mixer.h>

namespace qv {

struct MixerLibrary {
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_RegisterEffect) RegisterEffect = nullptr;
    decltype(&::Mix_UnregisterAllEffects) UnregisterAllEffects = nullptr;

    // The bound library, or null (logged once) when it or one of these functions is missing.
    static const MixerLibrary* Get();
};

}  // namespace qv
