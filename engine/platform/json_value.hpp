#pragma once
// Reading loosely typed JSON values (settings, remote values): numbers from numeric text,
// text from numbers and bools. False when the value cannot be read as the asked type.
#include <string>

#include <nlohmann/json.hpp>

namespace qv::json_value {

bool ToString(const nlohmann::json& v, std::string& out);
bool ToDouble(const nlohmann::json& v, double& out);
bool ToInt(const nlohmann::json& v, int& out);
bool ToBool(const nlohmann::json& v, bool& out);
// The current UTC time as "YYYY-MM-DDTHH:MM:SSZ", for log readers.
std::string UtcNow();

}  // namespace qv::json_value
