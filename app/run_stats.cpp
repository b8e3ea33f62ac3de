#include "app/run_stats.hpp"

#include <algorithm>
#include <cmath>

double RunStats::FramePercentile(double pct) const {
    if (frameMs_.empty()) return 0;
    std::vector<float> v = frameMs_;
    size_t k = static_cast<size_t>(std::clamp(std::ceil(pct / 100.0 * v.size()) - 1, 0.0, v.size() - 1.0));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}
