#pragma once
// The platform log: lines go to stderr and to a buffer tests can read.
#include <string>
#include <vector>

namespace qv {

class Log {
public:
    // Debug lines are kept in the buffer but echoed only when QUIVER_LOG=debug is set (or the
    // minimum echo level is lowered): they mark pieces of the game that are not built yet.
    enum class Level { Debug, Info, Warning, Error };
    static void Debug(const std::string& line);
    static void Info(const std::string& line);
    static void Warning(const std::string& line);
    static void Error(const std::string& line);
    static void Write(Level level, const std::string& line);

    // Recent lines (without the level prefix), oldest first; bounded.
    static const std::vector<std::string>& Lines();
    static bool Contains(const std::string& fragment);
    static void Clear();
    // When false, lines are only kept in the buffer (tests that expect noise).
    static void SetEcho(bool echo);
    static void SetMinimumEchoLevel(Level level);
};

}  // namespace qv
