#include "combat/stick_man_rules.hpp"

namespace StickManRules {

std::string DamageText(float dame) {
    // Appending rather than "-" + ... : GCC 12 at -O3 warns falsely (-Wrestrict) on the latter.
    std::string text = "-";
    text += std::to_string(qv::Mathf::RoundToInt(dame * 10.f));
    return text;
}

}  // namespace StickManRules
