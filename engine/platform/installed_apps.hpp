#pragma once
// Whether an application can be launched on this desktop: a desktop entry named after its id
// ("com.maker.game.desktop") in one of the XDG application folders ($XDG_DATA_HOME/applications,
// then each of $XDG_DATA_DIRS/applications, with the standard defaults when unset).
#include <string>
#include <vector>

namespace qv {

class InstalledApps {
public:
    // Letters, digits, dots and underscores, not starting or ending with a dot, no "..": the
    // form of a package id. Anything else never names a file or builds an address.
    static bool IsPackageId(const std::string& id);
    static bool CanLaunch(const std::string& packageId);
    // The folders looked in, in order.
    static std::vector<std::string> ApplicationFolders();
};

}  // namespace qv
