#include "combat/stick_man_rules.hpp"

namespace StickManRules {

std::string DamageText(float dame) { return "-" + std::to_string(qv::Mathf::RoundToInt(dame * 10.f)); }

}  // namespace StickManRules
