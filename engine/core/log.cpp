/*
 * Appends each line to one in-process buffer and, when echo is on and the level is high enough,
 * prints it to stderr with a tag. The four level methods all go through Write, which holds the
 * mutex for both the append and the print, so lines from several threads appear in the same order
 * in both.
 */
#include "engine/core/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qv {
namespace {
std::vector<std::string>& Buffer() {
    static std::vector<std::string> lines;
    return lines;
}
bool g_echo = true;
// Only the exact value "debug" lowers the threshold; unset or anything else, such as "DEBUG",
// gives Info.
Log::Level StartEchoLevel() {
    const char* v = std::getenv("QUIVER_LOG");
    return v && std::strcmp(v, "debug") == 0 ? Log::Level::Debug : Log::Level::Info;
}
Log::Level g_minEcho = StartEchoLevel();
constexpr size_t kMaxLines = 4096;
// Workers (the sound device opening, web requests) may write lines too.
std::mutex& Guard() {
    static std::mutex m;
    return m;
}
}  // namespace

void Log::Debug(const std::string& line) { Write(Level::Debug, line); }
void Log::Info(const std::string& line) { Write(Level::Info, line); }
void Log::Warning(const std::string& line) { Write(Level::Warning, line); }
void Log::Error(const std::string& line) { Write(Level::Error, line); }

void Log::Write(Level level, const std::string& line) {
    std::lock_guard<std::mutex> lock(Guard());
    auto& buf = Buffer();
    // At 4096 lines the oldest 2048 go at once, so the push leaves 2049 and the cost of shifting
    // comes once in 2048 lines.
    if (buf.size() >= kMaxLines) buf.erase(buf.begin(), buf.begin() + kMaxLines / 2);
    buf.push_back(line);
    if (g_echo && level >= g_minEcho) {
        const char* tag = level == Level::Debug     ? "debug"
                          : level == Level::Info    ? "info"
                          : level == Level::Warning ? "warning"
                                                    : "error";
        std::fprintf(stderr, "[quiver %s] %s\n", tag, line.c_str());
    }
}

const std::vector<std::string>& Log::Lines() { return Buffer(); }

// A substring match over the lines still kept; an empty fragment matches as soon as there is one
// line.
bool Log::Contains(const std::string& fragment) {
    std::lock_guard<std::mutex> lock(Guard());
    for (const auto& l : Buffer())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void Log::Clear() {
    std::lock_guard<std::mutex> lock(Guard());
    Buffer().clear();
}
void Log::SetEcho(bool echo) { g_echo = echo; }
void Log::SetMinimumEchoLevel(Level level) { g_minEcho = level; }

}  // namespace qv
