/*
 * Tells whether a desktop entry for a package id exists by looking through the XDG application
 * folders in order. CanLaunch drops an id that fails IsPackageId before it builds any path, so a
 * name containing a slash never reaches the file system.
 */
#include "engine/platform/installed_apps.hpp"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace qv {

bool InstalledApps::IsPackageId(const std::string& id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    if (id.find("..") != std::string::npos) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

std::vector<std::string> InstalledApps::ApplicationFolders() {
    std::vector<std::string> out;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset, here and for the list below.
    if (dataHome && *dataHome) out.push_back(std::string(dataHome) + "/applications");
    else if (home && *home) out.push_back(std::string(home) + "/.local/share/applications");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(list, dir, ':'))
        if (!dir.empty()) out.push_back(dir + "/applications");
    return out;
}

bool InstalledApps::CanLaunch(const std::string& packageId) {
    if (!IsPackageId(packageId)) return false;
    // With the error_code form a missing or unreadable folder is simply no match, and the search
    // goes on.
    std::error_code ec;
    for (const auto& folder : ApplicationFolders())
        if (std::filesystem::is_regular_file(std::filesystem::path(folder) / (packageId + ".desktop"), ec)) return true;
    return false;
}

}  // namespace qv
