#pragma once
// Wall-clock figures of a run (frame times, start-up) for the --report summary. Play never reads them.
#include <array>
#include <chrono>
#include <cstdint>

// Frame times kept as a histogram of fixed size: a run of any length costs the same memory.
// Bins grow by 1 % from 1 µs, so a percentile is within 1 % of the frame time it reports;
// times under 1 µs count in the first bin and times over about 20 s in the last.
class FrameTimeHistogram {
public:
    static constexpr double kFirstMs = 0.001;
    static constexpr double kGrowth = 1.01;
    static constexpr int kBins = 1700;

    void Add(double ms);
    long count() const { return count_; }
    // Percentile (0..100) in milliseconds; 0 when empty.
    double Percentile(double pct) const;

private:
    std::array<uint32_t, kBins> bins_{};
    long count_ = 0;
};

class RunStats {
public:
    using Clock = std::chrono::steady_clock;
    void MarkProcessStart() { processStart_ = Clock::now(); }
    void MarkStartupDone() { startupMs_ = MsSince(processStart_); }
    void BeginFrame() { frameStart_ = Clock::now(); }
    void EndFrame() { frameMs_.Add(MsSince(frameStart_)); }

    double startupMs() const { return startupMs_; }
    double wallSeconds() const { return MsSince(processStart_) / 1000.0; }
    long frames() const { return frameMs_.count(); }
    // Percentile (0..100) of the frame times in milliseconds; 0 without frames.
    double FramePercentile(double pct) const { return frameMs_.Percentile(pct); }
    // The process's resident memory now, in MB (0 where the system does not say).
    static double ResidentMegabytes();

private:
    static double MsSince(Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    }
    Clock::time_point processStart_ = Clock::now();
    Clock::time_point frameStart_ = Clock::now();
    double startupMs_ = 0;
    FrameTimeHistogram frameMs_;
};
