#pragma once
// Wall-clock figures of a run (frame times, start-up) for the --report summary. Play never reads them.
#include <chrono>
#include <vector>

class RunStats {
public:
    using Clock = std::chrono::steady_clock;
    void MarkProcessStart() { processStart_ = Clock::now(); }
    void MarkStartupDone() { startupMs_ = MsSince(processStart_); }
    void BeginFrame() { frameStart_ = Clock::now(); }
    void EndFrame() { frameMs_.push_back(static_cast<float>(MsSince(frameStart_))); }

    double startupMs() const { return startupMs_; }
    double wallSeconds() const { return MsSince(processStart_) / 1000.0; }
    long frames() const { return static_cast<long>(frameMs_.size()); }
    // Percentile (0..100) of the frame times in milliseconds; 0 without frames.
    double FramePercentile(double pct) const;

private:
    static double MsSince(Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    }
    Clock::time_point processStart_ = Clock::now();
    Clock::time_point frameStart_ = Clock::now();
    double startupMs_ = 0;
    std::vector<float> frameMs_;
};
