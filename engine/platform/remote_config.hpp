#pragma once
// Remote configuration: key -> value pairs fetched as one JSON object from a configurable
// address ("remoteConfig.url"), held back until Activate(), with defaults from settings
// ("remoteConfig.defaults"). The fetch runs through WebRequest and so completes on the main
// thread in Net::Poll. A failed fetch is logged and changes nothing.
//
// Like a hosted configuration service it keeps the last good configuration in its own cache
// file (OpenCache): activated values are written there and read back at the next start, so a
// run without network still has what the server said last. A server that answers 429 throttles
// the client until the time its Retry-After gives; fetches before then fail at once as throttled.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/web_request.hpp"

namespace qv {

class RemoteConfig {
public:
    enum class FetchStatus { None, Pending, Success, Failure };
    // How the fetch task ended, as a task-based service reports it.
    enum class TaskStatus { Completed, Faulted, Cancelled };
    enum class FailureReason { None, Throttled, Error };
    struct FetchResult {
        FetchStatus status = FetchStatus::None;
        TaskStatus task = TaskStatus::Completed;
        FailureReason reason = FailureReason::None;
        std::string error;     // empty on success
        size_t valueCount = 0; // values received
        bool fromCache = false;  // answered from a fetch younger than the asked cache lifetime
    };
    using Callback = std::function<void(const FetchResult&)>;

    // Values used while no fetched value is active (an object of scalars).
    static void SetDefaults(const nlohmann::json& values);
    static void LoadDefaultsFromSettings();

    // Fetches from "remoteConfig.url" (or `url`). While a fetch is pending a new call joins it.
    static WebRequest FetchAsync(Callback onDone = {});
    static WebRequest FetchAsync(const std::string& url, Callback onDone);
    // With a cache lifetime: a successful fetch younger than `cacheLifetimeSeconds` answers at
    // once without asking the server; 0 always asks. An empty address makes no request and
    // fails at once. A throttled client fails at once until the throttle ends.
    static WebRequest FetchAsync(const std::string& url, double cacheLifetimeSeconds, Callback onDone);
    // Ends a pending fetch; its callbacks hear TaskStatus::Cancelled.
    static void CancelFetch();
    // The server's answer to a fetch, as the fetch's completion hands it over: a JSON object of
    // values. Anything else (not JSON, past the shared reader's limits, not an object) fails the
    // fetch with one line and keeps the current values.
    static void ReceiveAnswer(const WebResponse& answer);
    // Makes the last fetched values the active ones; false when there was nothing new.
    static bool Activate();

    static FetchStatus LastFetchStatus();
    static FailureReason LastFailureReason();
    static const std::string& LastFetchError();
    // UTC time of the last successful fetch ("" before one).
    static const std::string& LastFetchTime();
    // UTC time a throttle ends ("" when none was given).
    static const std::string& ThrottledEndTime();

    // The cache file of the last activated configuration. A relative path lives under
    // Application::persistentDataPath; empty takes "remoteConfig.cachePath". Reads it (a
    // damaged file is logged and ignored) and makes its values the active ones. Without a cache
    // nothing is kept between runs.
    static bool OpenCache(const std::string& path = "");
    static const std::string& CachePath();

    static bool HasValue(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static bool GetBool(const std::string& key, bool fallback = false);
    static std::vector<std::string> Keys();

    static void Reset();
};

}  // namespace qv
