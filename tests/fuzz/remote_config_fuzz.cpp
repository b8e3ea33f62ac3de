// The remote configuration as kept on disk between runs (the last good answer of the server).
#include <unistd.h>

#include <fstream>

#include "engine/platform/remote_config.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(remote_config) {
    static const std::string path = "/tmp/quiver-fuzz-remote-" + std::to_string(::getpid()) + ".json";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    qv::RemoteConfig::OpenCache(path);
    qv::RemoteConfig::Activate();
    for (const std::string& key : qv::RemoteConfig::Keys()) {
        (void)qv::RemoteConfig::GetString(key);
        (void)qv::RemoteConfig::GetInt(key);
        (void)qv::RemoteConfig::GetFloat(key);
        (void)qv::RemoteConfig::GetBool(key);
    }
    return 0;
}
