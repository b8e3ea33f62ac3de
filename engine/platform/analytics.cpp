/*
 * Turns each event into one line of JSON text, keeps it in a short in-memory history and queues it
 * for a file that a background thread appends to. The static calls at the end forward to a single
 * EventLog. Event adds to the buffer under the mutex, and the writer thread, Flush and Close drain
 * it through WriteLocked. Open starts the thread; Close stops and joins it before closing the
 * file, so the writer never works on a closed one.
 */
#include "engine/platform/analytics.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/json_value.hpp"
#include "engine/platform/settings.hpp"

namespace qv {
namespace {

using nlohmann::json;

constexpr size_t kMaxBuffered = 10000;  // lines waiting for the writer before the oldest are dropped
// Lines kept for Recent(), with or without a file; the 257th pushes out the first.
constexpr size_t kRecent = 256;

class EventLog {
public:
    ~EventLog() { Close(); }

    bool Open(const std::string& requested) {
        // Ends an earlier log first, so that reopening never leaves two writer threads.
        Close();
        std::string path = requested.empty() ? Settings::AnalyticsLogPath() : requested;
        // Set before the checks below, so a failed Open still counts. Otherwise Event would try to
        // open, and log the failure, for every event.
        opened_ = true;
        if (path.empty()) {
            Log::Info("analytics: no log path; events are kept in memory only");
            return false;
        }
        std::filesystem::path p(path);
        if (p.is_relative()) {
            if (Application::persistentDataPath.empty()) {
                Log::Info("analytics: no profile folder; events are kept in memory only");
                return false;
            }
            p = std::filesystem::path(Application::persistentDataPath) / p;
        }
        std::error_code ec;
        if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
        // Append mode keeps the lines already in the file.
        std::FILE* f = std::fopen(p.c_str(), "ab");
        if (!f) {
            Log::Warning("analytics: cannot open " + p.string() + "; events are kept in memory only");
            return false;
        }
        float interval = Settings::GetFloat("analytics.flushSeconds", 5.f);
        // Written as a negated comparison so that NaN also falls back to 5 seconds, like zero and
        // negative values.
        if (!(interval > 0.f)) interval = 5.f;
        {
            std::lock_guard<std::mutex> lock(m_);
            file_ = f;
            path_ = p.string();
            stop_ = false;
            writeFailed_ = false;
        }
        // Started only after the state above is set: with stop_ still true from an earlier Close,
        // Run would return at once.
        writer_ = std::thread([this, interval] { Run(interval); });
        return true;
    }

    void Event(const std::string& name, const json& params) {
        if (!opened_) Open("");
        if (name.empty() || name.size() > 100) {
            Log::Warning("analytics: event name must be 1 to 100 characters; event dropped");
            return;
        }
        json clean = json::object();
        if (params.is_object()) {
            for (auto it = params.begin(); it != params.end(); ++it) {
                if (it.value().is_primitive() && !it.value().is_null()) clean[it.key()] = it.value();
                else Log::Warning("analytics: parameter \"" + it.key() + "\" of \"" + name + "\" is not a value; left out");
            }
        }
        // seq_ is not reset by Close, so the numbers keep rising when the log is reopened in the
        // same run.
        json line = {{"event", name},
                     {"params", clean},
                     {"seq", ++seq_},
                     {"gameTime", Time::time},
                     {"time", json_value::UtcNow()}};
        // The replace handler puts a substitute character in place of invalid UTF-8; the default
        // handler would throw.
        std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
        // Copied here, because the text is moved into the buffer further down.
        recent_.push_back(text);
        if (recent_.size() > kRecent) recent_.pop_front();
        bool failed = false;
        std::string path;
        {
            std::lock_guard<std::mutex> lock(m_);
            if (file_) {
                if (buffer_.size() >= kMaxBuffered) buffer_.pop_front();
                buffer_.push_back(std::move(text));
            }
            // The write error may come from the writer thread. It is picked up here and logged
            // after the lock is released, and failureReported_ keeps it from being repeated at
            // each event.
            failed = writeFailed_ && !failureReported_;
            if (failed) failureReported_ = true;
            path = path_;
        }
        if (failed) Log::Warning("analytics: writing " + path + " failed; some events were lost");
    }

    void Flush() {
        std::lock_guard<std::mutex> lock(m_);
        WriteLocked();
    }

    void Close() {
        if (writer_.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_);
                // Changed under the mutex so that the writer cannot miss it between testing stop_
                // and going to sleep.
                stop_ = true;
            }
            cv_.notify_all();
            // Joined without holding m_, which the writer needs in order to wake up and finish.
            writer_.join();
        }
        std::lock_guard<std::mutex> lock(m_);
        // Picks up whatever the writer left, for instance when stop_ was set before Run reached
        // its loop.
        WriteLocked();
        if (file_) std::fclose(file_);
        file_ = nullptr;
        path_.clear();
        opened_ = false;
    }

    std::string Path() {
        std::lock_guard<std::mutex> lock(m_);
        return path_;
    }
    std::vector<std::string> Recent() const { return {recent_.begin(), recent_.end()}; }

private:
    // Holds m_ except while waiting. It wakes after each period, or at once on stop, and writes in
    // both cases before testing stop_ again.
    void Run(float interval) {
        auto period = std::chrono::duration<float>(interval);
        std::unique_lock<std::mutex> lock(m_);
        while (!stop_) {
            cv_.wait_for(lock, period, [this] { return stop_; });
            WriteLocked();
        }
    }

    // Called with m_ held. The lines are small; a whole batch is one buffered write.
    void WriteLocked() {
        if (!file_ || buffer_.empty()) return;
        for (const auto& l : buffer_) {
            if (std::fputs(l.c_str(), file_) < 0 || std::fputc('\n', file_) == EOF) writeFailed_ = true;
        }
        // Cleared even after a failed write: those lines are lost, not retried, and the buffer
        // cannot grow from a broken disk.
        buffer_.clear();
        if (std::fflush(file_) != 0) writeFailed_ = true;
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::thread writer_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::deque<std::string> buffer_;
    bool stop_ = false;
    bool writeFailed_ = false;
    bool failureReported_ = false;
    // Main thread only.
    bool opened_ = false;
    long long seq_ = 0;
    std::deque<std::string> recent_;
};

EventLog& L() {
    // Built at first use; its destructor runs at normal program exit and closes the log, which
    // writes the remaining lines.
    static EventLog log;
    return log;
}

}  // namespace

bool Analytics::Open(const std::string& path) { return L().Open(path); }
void Analytics::LogEvent(const std::string& name) { L().Event(name, json::object()); }
void Analytics::LogEvent(const std::string& name, const std::string& parameter, long long value) {
    L().Event(name, json{{parameter, value}});
}
void Analytics::LogEvent(const std::string& name, const json& parameters) { L().Event(name, parameters); }
void Analytics::Flush() { L().Flush(); }
void Analytics::Close() { L().Close(); }
std::string Analytics::Path() { return L().Path(); }
std::vector<std::string> Analytics::RecentLines() { return L().Recent(); }

}  // namespace qv
