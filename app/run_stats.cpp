#include "app/run_stats.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

void FrameTimeHistogram::Add(double ms) {
    int bin = 0;
    if (ms > kFirstMs) bin = static_cast<int>(std::log(ms / kFirstMs) / std::log(kGrowth));
    bin = std::clamp(bin, 0, kBins - 1);
    // A count that would wrap stays full (2^32 frames is over two years at 60 fps).
    if (bins_[static_cast<size_t>(bin)] != UINT32_MAX) ++bins_[static_cast<size_t>(bin)];
    ++count_;
}

double RunStats::ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double FrameTimeHistogram::Percentile(double pct) const {
    if (count_ == 0) return 0;
    // The k-th smallest time (k from 1), as a sorted list's percentile would pick it.
    const double want = std::clamp(std::ceil(pct / 100.0 * static_cast<double>(count_)), 1.0, static_cast<double>(count_));
    double seen = 0;
    for (int b = 0; b < kBins; ++b) {
        seen += bins_[static_cast<size_t>(b)];
        // The bin's middle (geometric): within half a bin of any time in it.
        if (seen >= want) return kFirstMs * std::pow(kGrowth, b + 0.5);
    }
    return kFirstMs * std::pow(kGrowth, kBins - 0.5);
}
