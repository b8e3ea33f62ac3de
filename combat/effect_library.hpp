#pragma once
// Particle effects as authored data (content/effects/effects.json): blood, arrow flames and
// frost, the bomb's blast, a burning fighter's small and big flames, the heal sparkle and the
// shield's spark. Each entry becomes a template of the same name holding one ParticleSystem.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qv {
class ParticleSystem;
}

class EffectLibrary {
public:
    // Reads the file (again) and registers one template per effect. False when the file is
    // missing or damaged (logged); effects already registered stay.
    static bool Load();
    static bool LoadFromJson(const nlohmann::json& doc, const std::string& source);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    // Sets a particle system from an effect's description; false when the effect is unknown.
    static bool Apply(const std::string& name, qv::ParticleSystem& ps);
    // Same from a description (unknown fields are ignored, bad values logged and defaulted).
    static void ApplyJson(const nlohmann::json& desc, qv::ParticleSystem& ps, const std::string& where);
};
