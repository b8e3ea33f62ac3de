#pragma once
// Remote configuration: key -> value pairs fetched as one JSON object from a configurable
// address ("remoteConfig.url"), held back until Activate(), with defaults from settings
// ("remoteConfig.defaults"). The fetch runs through WebRequest and so completes on the main
// thread in Net::Poll. A failed fetch is logged and changes nothing.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/web_request.hpp"

namespace qv {

class RemoteConfig {
public:
    enum class FetchStatus { None, Pending, Success, Failure };
    struct FetchResult {
        FetchStatus status = FetchStatus::None;
        std::string error;     // empty on success
        size_t valueCount = 0; // values received
    };
    using Callback = std::function<void(const FetchResult&)>;

    // Values used while no fetched value is active (an object of scalars).
    static void SetDefaults(const nlohmann::json& values);
    static void LoadDefaultsFromSettings();

    // Fetches from "remoteConfig.url" (or `url`). While a fetch is pending a new call joins it.
    static WebRequest FetchAsync(Callback onDone = {});
    static WebRequest FetchAsync(const std::string& url, Callback onDone);
    // Makes the last fetched values the active ones; false when there was nothing new.
    static bool Activate();

    static FetchStatus LastFetchStatus();
    static const std::string& LastFetchError();
    // UTC time of the last successful fetch ("" before one).
    static const std::string& LastFetchTime();

    static bool HasValue(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.f);
    static bool GetBool(const std::string& key, bool fallback = false);
    static std::vector<std::string> Keys();

    static void Reset();
};

}  // namespace qv
