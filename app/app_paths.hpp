#pragma once
// Where the game keeps its files: the profile folder, the cache folder and the content folder.
#include <string>

struct AppPaths {
    std::string profileDir;  // profile.db, analytics, kept downloads
    std::string cacheDir;    // the shared screenshot
    std::string contentDir;  // authored data

    // --profile DIR puts everything the game writes under DIR; otherwise the XDG folders.
    static AppPaths Resolve(const std::string& profileOption);
    // Creates the folders; false (with a log line) when one cannot be made.
    bool Create() const;
};
