/*
 * Checks an address, records it as opened or refused, and hands an accepted one to xdg-open when
 * launching is on. Open uses the normalized form for the record, the log and the launch, while the
 * refused list keeps the address as it was given. The state is one static without a lock; the
 * thread that reaps the child touches only its own pid.
 */
#include "engine/platform/url_opener.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/net/url.hpp"

extern char** environ;

namespace qv {
namespace {

struct State {
    // Empty until SetLaunchEnabled is called; until then LaunchEnabled follows
    // Application::headless afresh at each call.
    std::optional<bool> launch;
    std::vector<std::string> opened;
    std::vector<std::string> refused;
};

State& S() {
    static State s;
    return s;
}

// posix_spawnp rather than fork: the process has other threads (the web worker), and a spawn
// does not copy them. No shell is involved either way.
bool Launch(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With its three standard streams on /dev/null, the child neither reads the game's terminal
    // input nor mixes its output into the game's.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // argv needs writable char pointers, hence the local copies.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number instead of setting errno. Zero means the child was
    // started, not that a page opened.
    if (rc != 0) {
        Log::Warning(std::string("open URL: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // xdg-open may wait for the browser; reap it off the main thread so no zombie is left.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait (EINTR), so it is repeated; another error ends the loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

bool UrlOpener::Open(const std::string& url) {
    auto& s = S();
    std::string normalized, reason;
    if (!Url::IsWeb(url, &normalized, &reason)) {
        Log::Warning("open URL refused (" + reason + "): " + Url::ForLog(url));
        s.refused.push_back(url);
        return false;
    }
    // Recorded before the launch, so an address whose launch fails is still in Opened() although
    // Open returns false.
    s.opened.push_back(normalized);
    if (!LaunchEnabled()) {
        Log::Info("open URL (not launched): " + Url::ForLog(normalized));
        return true;
    }
    Log::Info("open URL: " + Url::ForLog(normalized));
    return Launch(normalized);
}

void UrlOpener::SetLaunchEnabled(bool enabled) { S().launch = enabled; }
bool UrlOpener::LaunchEnabled() { return S().launch.value_or(!Application::headless); }
const std::vector<std::string>& UrlOpener::Opened() { return S().opened; }
const std::vector<std::string>& UrlOpener::Refused() { return S().refused; }

void UrlOpener::Reset() {
    auto& s = S();
    s.launch.reset();
    s.opened.clear();
    s.refused.clear();
}

}  // namespace qv
