/*
 * Turns JSON descriptions into particle effects. Loading stores each description in one shared
 * table and registers a template of the same name; when that template is built, it adds a
 * ParticleSystem and has Apply look the description up and ApplyJson write it into the system.
 * Because the lookup happens at build time, a reload changes the effects built afterwards, while
 * systems already built keep their settings.
 */
#include "combat/effect_library.hpp"

#include <map>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/templates.hpp"
#include "engine/render/particle_system.hpp"

namespace {

// A function-local static is created on first use, so the table is ready even if an effect is
// loaded during static initialisation.
std::map<std::string, nlohmann::json>& Effects() {
    static std::map<std::string, nlohmann::json> e;
    return e;
}

// Reads a value that may be fixed or random: 3 gives a constant and [1, 2] a range. An absent key
// returns the default silently, any other form does so with a warning. The numbers are neither
// clamped nor put in order here.
qv::MinMaxFloat Range(const nlohmann::json& d, const char* key, qv::MinMaxFloat def, const std::string& where) {
    auto it = d.find(key);
    if (it == d.end()) return def;
    if (it->is_number()) return qv::MinMaxFloat(it->get<float>());
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return qv::MinMaxFloat((*it)[0].get<float>(), (*it)[1].get<float>());
    qv::Log::Warning(where + ": \"" + key + "\" is not a number or [min, max]");
    return def;
}

qv::Color Colour(const nlohmann::json& v, qv::Color def, const std::string& where, const char* key) {
    if (auto c = JsonFields::ParseColour(v)) return *c;
    qv::Log::Warning(where + ": \"" + key + "\" is not a colour");
    return def;
}

}  // namespace

void EffectLibrary::ApplyJson(const nlohmann::json& d, qv::ParticleSystem& ps, const std::string& where) {
    // Every field is optional: absent ones keep the particle system's (or the stated) default.
    JsonFields fields(d, where);
    // Asks JsonFields only for keys that are present. An absent one returns its default directly,
    // so the limits lo and hi play no part in it.
    struct Optional {
        const JsonFields& f;
        float Float(const char* n, float def, float lo, float hi) const { return f.Has(n) ? f.Float(n, def, lo, hi) : def; }
        int Int(const char* n, int def, int lo, int hi) const { return f.Has(n) ? f.Int(n, def, lo, hi) : def; }
        bool Bool(const char* n, bool def) const { return f.Has(n) ? f.Bool(n, def) : def; }
        std::string String(const char* n, const std::string& def) const { return f.Has(n) ? f.String(n, def) : def; }
    } f{fields};
    ps.duration = f.Float("duration", ps.duration, 0.01f, 60.f);
    ps.looping = f.Bool("looping", ps.looping);
    // Here and in several fields below the default is a stated value, not the system's current
    // one, so applying a description also resets what an earlier one had set.
    ps.playOnAwake = f.Bool("playOnAwake", false);
    ps.startDelay = f.Float("startDelay", 0.f, 0.f, 10.f);
    ps.startLifetime = Range(d, "startLifetime", ps.startLifetime, where);
    ps.startSpeed = Range(d, "startSpeed", ps.startSpeed, where);
    ps.startSize = Range(d, "startSize", ps.startSize, where);
    ps.startRotation = Range(d, "startRotation", ps.startRotation, where);
    ps.rotationOverLifetime = Range(d, "rotationOverLifetime", ps.rotationOverLifetime, where);
    if (auto it = d.find("startColor"); it != d.end()) {
        // Two entries count as a colour range only if the first is a string; any other form is
        // parsed whole as a single colour. A colour that cannot be read becomes white.
        if (it->is_array() && it->size() == 2 && (*it)[0].is_string())
            ps.startColor = qv::MinMaxColor(Colour((*it)[0], qv::Color::White(), where, "startColor"),
                                            Colour((*it)[1], qv::Color::White(), where, "startColor"));
        else
            ps.startColor = qv::MinMaxColor(Colour(*it, qv::Color::White(), where, "startColor"));
    }
    ps.gravityModifier = f.Float("gravityModifier", 0.f, -10.f, 10.f);
    ps.drag = f.Float("drag", 0.f, 0.f, 20.f);
    ps.simulationSpace = f.String("simulationSpace", "local") == "world" ? qv::SimulationSpace::World : qv::SimulationSpace::Local;
    ps.maxParticles = f.Int("maxParticles", 200, 1, 5000);
    ps.rateOverTime = f.Float("rateOverTime", 0.f, 0.f, 2000.f);
    // Cleared first, so that applying a description to the same system again does not pile up
    // bursts.
    ps.bursts.clear();
    if (auto it = d.find("bursts"); it != d.end() && it->is_array())
        for (const auto& b : *it) {
            JsonFields burstFields(b, where + " burst");
            Optional bf{burstFields};
            qv::ParticleBurst burst;
            burst.time = bf.Float("time", 0.f, 0.f, 60.f);
            qv::MinMaxFloat count = Range(b, "count", qv::MinMaxFloat(10.f), where);
            // The cast drops fractions: a count of [2.5, 7.9] becomes 2 to 7.
            burst.minCount = static_cast<int>(count.min);
            burst.maxCount = static_cast<int>(count.max);
            burst.cycles = bf.Int("cycles", 1, 1, 100);
            burst.interval = bf.Float("interval", 0.01f, 0.001f, 10.f);
            ps.bursts.push_back(burst);
        }
    const std::string shape = f.String("shape", "cone");
    // An unknown shape name falls back to the cone without a warning, as other unknown names do
    // for the simulation space and the particle look.
    ps.shape = shape == "circle" ? qv::EmitterShape::Circle : shape == "box" ? qv::EmitterShape::Box : qv::EmitterShape::Cone;
    ps.shapeAngle = f.Float("shapeAngle", 25.f, 0.f, 180.f);
    ps.shapeRadius = f.Float("shapeRadius", 0.f, 0.f, 20.f);
    if (auto it = d.find("shapeBox"); it != d.end() && it->is_array() && it->size() == 2)
        ps.shapeBox = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    ps.shapeRotation = f.Float("shapeRotation", 0.f, -360.f, 360.f);
    ps.emitFromEdge = f.Bool("emitFromEdge", false);
    if (auto it = d.find("colorOverLifetime"); it != d.end() && it->is_array()) {
        std::vector<qv::ColorGradient::Key> keys;
        // Entries that are not a [time, colour] pair are skipped silently, while a pair with an
        // unreadable colour stays as a white key. Keys are passed on in file order.
        for (const auto& k : *it)
            if (k.is_array() && k.size() == 2 && k[0].is_number())
                keys.push_back({k[0].get<float>(), Colour(k[1], qv::Color::White(), where, "colorOverLifetime")});
        ps.colorOverLifetime = qv::ColorGradient(keys);
    }
    if (auto it = d.find("sizeOverLifetime"); it != d.end() && it->is_array()) {
        std::vector<qv::FloatCurve::Key> keys;
        for (const auto& k : *it)
            if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                keys.push_back({k[0].get<float>(), k[1].get<float>()});
        ps.sizeOverLifetime = qv::FloatCurve(keys);
    }
    const std::string look = f.String("particleShape", "circle");
    ps.particleShape = look == "square" ? qv::ParticleShape::Square
                       : look == "star" ? qv::ParticleShape::Star
                       : look == "spark" ? qv::ParticleShape::Spark
                                         : qv::ParticleShape::Circle;
    ps.sparkStretch = f.Float("sparkStretch", ps.sparkStretch, 0.f, 1.f);
    ps.sortingLayer = f.String("sortingLayer", "Default");
    ps.sortingOrder = f.Int("sortingOrder", 10, -100, 1000);
}

bool EffectLibrary::Has(const std::string& name) { return Effects().count(name) != 0; }

std::vector<std::string> EffectLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Effects()) out.push_back(k);
    return out;
}

// Leaves the system untouched when the name is unknown. The name is added to the log prefix, so a
// bad field can be traced to its effect.
bool EffectLibrary::Apply(const std::string& name, qv::ParticleSystem& ps) {
    auto it = Effects().find(name);
    if (it == Effects().end()) return false;
    ApplyJson(it->second, ps, "effect " + name);
    return true;
}

// Merges into the table: a name already present is replaced and names missing from this document
// stay. One malformed effect is skipped without stopping the rest; false means there was no
// "effects" object and nothing changed.
bool EffectLibrary::LoadFromJson(const nlohmann::json& doc, const std::string& source) {
    auto it = doc.find("effects");
    if (it == doc.end() || !it->is_object()) {
        qv::Log::Error(source + ": no \"effects\" object");
        return false;
    }
    for (auto& [name, desc] : it->items()) {
        if (!desc.is_object()) {
            qv::Log::Warning(source + ": effect \"" + name + "\" is not an object; skipped");
            continue;
        }
        Effects()[name] = desc;
        // The builder needs its own copy of the name, because the loop's key does not outlive the
        // iteration.
        qv::Templates::Register(name, [name = std::string(name)](qv::Node& root) {
            auto* ps = root.AddComponent<qv::ParticleSystem>();
            Apply(name, *ps);
        });
    }
    return true;
}

// An unreadable file returns before the table is touched, so effects loaded earlier keep working.
bool EffectLibrary::Load() {
    const std::string path = ContentFiles::Path("effects/effects.json");
    auto doc = ContentFiles::ReadJson(path);
    if (!doc) return false;
    return LoadFromJson(*doc, path);
}
