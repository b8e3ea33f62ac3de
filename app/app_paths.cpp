/*
 * Works out the folders the game reads and writes, from a profile option or from environment
 * variables with fallbacks, and creates the two it writes to.
 */
#include "app/app_paths.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/log.hpp"

namespace fs = std::filesystem;

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the fallback is used.
    return (v && *v) ? std::string(v) : fallback;
}
std::string Home() { return EnvOr("HOME", fs::temp_directory_path().string()); }
}  // namespace

AppPaths AppPaths::Resolve(const std::string& profileOption) {
    AppPaths p;
    if (!profileOption.empty()) {
        // Made absolute here, so a later change of working directory does not move it;
        // "saves/../p1" under /home becomes /home/p1.
        p.profileDir = fs::absolute(profileOption).lexically_normal().string();
        p.cacheDir = (fs::path(p.profileDir) / "cache").string();
    } else {
        p.profileDir = (fs::path(EnvOr("XDG_DATA_HOME", Home() + "/.local/share")) / "quiver").string();
        p.cacheDir = (fs::path(EnvOr("XDG_CACHE_HOME", Home() + "/.cache")) / "quiver").string();
    }
    p.contentDir = EnvOr("QUIVER_CONTENT_DIR", QUIVER_CONTENT_DIR);
    return p;
}

bool AppPaths::Create() const {
    for (const auto& dir : {profileDir, cacheDir}) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            qv::Log::Error("cannot create folder " + dir + ": " + ec.message());
            return false;
        }
    }
    return true;
}
