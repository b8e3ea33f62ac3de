// The settings file (content/settings.json or --settings FILE), read from disk as the game does.
#include <unistd.h>

#include <fstream>

#include "engine/platform/settings.hpp"
#include "fuzz_target.hpp"

// Turns the fuzz input into a settings file, loads it and asks for five keys through each typed
// getter, whatever kind of value the input gave them.
QUIVER_FUZZ_TARGET(settings) {
    static const std::string path = "/tmp/quiver-fuzz-settings-" + std::to_string(::getpid()) + ".json";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the path.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qv::Settings::Load(path);
    for (const char* key : {"ads.mode", "pages.rating", "pages.social.0", "net.timeoutSeconds", "remoteConfig.url"}) {
        (void)qv::Settings::GetString(key);
        (void)qv::Settings::GetInt(key);
        (void)qv::Settings::GetFloat(key);
        (void)qv::Settings::GetBool(key);
        (void)qv::Settings::GetStringList(key);
    }
    // Settings are process-wide; without this, one input's values could reach the next run.
    qv::Settings::Reset();
    return 0;
}
