#pragma once
// Counting log lines: a hand-over to a piece that is not built yet shows as one debug line.
#include <string>

#include "engine/core/log.hpp"

inline int LogCount(const std::string& fragment) {
    int n = 0;
    for (const auto& line : qv::Log::Lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}
