#pragma once
// Analytics events as JSON lines in a log file:
//   {"event":"login","params":{},"seq":1,"gameTime":0.0,"time":"2025-01-31T12:00:00Z"}
// Events are buffered in memory and written by a background writer every few seconds
// ("analytics.flushSeconds") and at Close, so logging never waits on the disk.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {

class Analytics {
public:
    // The service's predefined login event.
    static inline const std::string kLoginEvent = "login";

    // Opens the log. An empty path takes "analytics.logPath"; a relative path lives under
    // Application::persistentDataPath (with none, events are kept in memory only). Returns
    // whether a file is being written. Logging an event first opens the default log.
    static bool Open(const std::string& path = "");
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::string& parameter, long long value);
    // Parameters: a JSON object of numbers, strings and bools.
    static void LogEvent(const std::string& name, const nlohmann::json& parameters);
    static void LogLogin() { LogEvent(kLoginEvent); }

    // Writes buffered events now (the caller waits for the disk).
    static void Flush();
    // Flushes and closes the file; the next event opens it again.
    static void Close();
    // The file being written, empty when none.
    static std::string Path();
    // The last lines logged (written or not), oldest first; bounded.
    static std::vector<std::string> RecentLines();
};

}  // namespace qv
