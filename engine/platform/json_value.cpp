#include "engine/platform/json_value.hpp"

#include <chrono>
#include <cmath>
#include <ctime>

namespace qv::json_value {

bool ToString(const nlohmann::json& v, std::string& out) {
    if (v.is_string()) out = v.get<std::string>();
    else if (v.is_number_integer()) out = std::to_string(v.get<long long>());
    else if (v.is_number()) out = v.dump();
    else if (v.is_boolean()) out = v.get<bool>() ? "true" : "false";
    else return false;
    return true;
}

bool ToDouble(const nlohmann::json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
    } else if (v.is_boolean()) {
        out = v.get<bool>() ? 1.0 : 0.0;
    } else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        try {
            size_t used = 0;
            // stod stops at the first character it cannot use: "12px" uses 2 of 4 and is refused.
            // It throws for text without a number or out of range.
            out = std::stod(s, &used);
            if (used != s.size() || s.empty()) return false;
        } catch (...) {
            return false;
        }
    } else {
        return false;
    }
    // stod also accepts "inf" and "nan", which are refused here.
    return std::isfinite(out);
}

bool ToInt(const nlohmann::json& v, int& out) {
    double d;
    // Checked before the cast, which is undefined outside int's range. Fractions are cut off: 3.9
    // gives 3.
    if (!ToDouble(v, d) || d < -2147483648.0 || d > 2147483647.0) return false;
    out = static_cast<int>(d);
    return true;
}

bool ToBool(const nlohmann::json& v, bool& out) {
    if (v.is_boolean()) out = v.get<bool>();
    else if (v.is_number()) out = v.get<double>() != 0.0;
    else if (v.is_string() && (v == "true" || v == "1")) out = true;
    else if (v.is_string() && (v == "false" || v == "0")) out = false;
    else return false;
    return true;
}

std::string UtcNow() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace qv::json_value
