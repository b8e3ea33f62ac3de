#pragma once
// Opens web pages in the desktop browser (the store, the maker's pages). Only http and https;
// the address goes to xdg-open as one argument, never through a shell.
#include <string>
#include <vector>

namespace qv {

class UrlOpener {
public:
    // True when the address was accepted (and the browser started, when launching is on).
    static bool Open(const std::string& url);

    // Launching is off in headless runs unless switched on; tests switch it off. Accepted
    // addresses are recorded either way.
    static void SetLaunchEnabled(bool enabled);
    static bool LaunchEnabled();
    static const std::vector<std::string>& Opened();
    static const std::vector<std::string>& Refused();
    static void Reset();
};

}  // namespace qv
