/*
 * Loads the shared rig proportions and the named fighter templates from JSON and keeps both in
 * function-local statics. Rig, Get and Names call Load on first use, while LoadFromJson can fill
 * the same store from a document already in memory. ReadRig overwrites the one rig in place;
 * ReadTemplate builds a fresh record for each entry, which is then stored under its name. Both go
 * through Optional and ReadVec2, so a field missing from the document falls back to a default.
 * Callers get references and pointers into the store, not copies.
 */
#include "combat/fighter_template.hpp"

#include <set>

#include "core/content_files.hpp"
#include "engine/core/log.hpp"

namespace {

// Built on the first call, so code that runs during static initialisation still finds a
// constructed rig.
FighterRig& MutableRig() {
    static FighterRig rig;
    return rig;
}

// Entries are never erased and a map does not move its nodes, so a pointer from Get stays valid
// across later loads.
std::map<std::string, FighterTemplateData>& Data() {
    static std::map<std::string, FighterTemplateData> d;
    return d;
}

// Means that a load was attempted, not that it succeeded.
bool g_loaded = false;

// Every field of the file is optional: absent ones keep the built-in value.
struct Optional {
    // Held by reference: the JsonFields object has to outlive this wrapper.
    const JsonFields& f;
    // The range goes to the reader for present fields; an absent field returns def without a range
    // check.
    float Float(const char* n, float def, float lo, float hi) const { return f.Has(n) ? f.Float(n, def, lo, hi) : def; }
    bool Bool(const char* n, bool def) const { return f.Has(n) ? f.Bool(n, def) : def; }
    std::string String(const char* n, const std::string& def) const { return f.Has(n) ? f.String(n, def) : def; }
    qv::Color Colour(const char* n, qv::Color def) const { return f.Has(n) ? f.Colour(n, def) : def; }
};

// A missing key gives the default silently; a malformed one also logs. [1, 2, 3] and ["a", 2] both
// warn, and the size test has to precede the indexing.
qv::Vec2 ReadVec2(const nlohmann::json& obj, const char* key, qv::Vec2 def, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {(*it)[0].get<float>(), (*it)[1].get<float>()};
    qv::Log::Warning(where + ": \"" + key + "\" is not [x, y]; using the default");
    return def;
}

// Current values serve as the defaults, so loads accumulate: if one document sets torso to 2 and
// the next omits it, torso stays 2 rather than going back to 1.7.
void ReadRig(const nlohmann::json& j, const std::string& where) {
    FighterRig& r = MutableRig();
    JsonFields fields(j, where);
    Optional f{fields};
    r.bodyHeight = f.Float("bodyHeight", r.bodyHeight, 1.f, 6.f);
    r.torso = f.Float("torso", r.torso, 0.5f, 4.f);
    r.neck = f.Float("neck", r.neck, 0.f, 1.f);
    r.headRadius = f.Float("headRadius", r.headRadius, 0.1f, 1.5f);
    r.shoulder = f.Float("shoulder", r.shoulder, 0.2f, 4.f);
    r.upperArm = f.Float("upperArm", r.upperArm, 0.2f, 3.f);
    r.foreArm = f.Float("foreArm", r.foreArm, 0.2f, 3.f);
    r.stringArm = f.Float("stringArm", r.stringArm, 0.2f, 3.f);
    r.hipSpread = f.Float("hipSpread", r.hipSpread, 0.f, 1.f);
    r.footSpread = f.Float("footSpread", r.footSpread, 0.f, 2.f);
    r.ankleHeight = f.Float("ankleHeight", r.ankleHeight, 0.f, 1.f);
    r.footLength = f.Float("footLength", r.footLength, 0.1f, 2.f);
    r.limbWidth = f.Float("limbWidth", r.limbWidth, 0.05f, 1.f);
    r.torsoWidth = f.Float("torsoWidth", r.torsoWidth, 0.05f, 1.5f);
    r.outline = f.Float("outline", r.outline, 0.f, 0.5f);
    r.massTorso = f.Float("massTorso", r.massTorso, 0.1f, 500.f);
    r.massHead = f.Float("massHead", r.massHead, 0.1f, 500.f);
    r.massArm = f.Float("massArm", r.massArm, 0.1f, 500.f);
    r.massLeg = f.Float("massLeg", r.massLeg, 0.1f, 500.f);
    r.massFoot = f.Float("massFoot", r.massFoot, 0.1f, 500.f);
    r.neckLimit = f.Float("neckLimit", r.neckLimit, 0.f, 180.f);
    r.shoulderLimit = f.Float("shoulderLimit", r.shoulderLimit, 0.f, 180.f);
    r.elbowMin = f.Float("elbowMin", r.elbowMin, -180.f, 180.f);
    r.elbowMax = f.Float("elbowMax", r.elbowMax, -180.f, 180.f);
    r.hipMin = f.Float("hipMin", r.hipMin, -180.f, 180.f);
    r.hipMax = f.Float("hipMax", r.hipMax, -180.f, 180.f);
    r.kneeMin = f.Float("kneeMin", r.kneeMin, -180.f, 180.f);
    r.kneeMax = f.Float("kneeMax", r.kneeMax, -180.f, 180.f);
    r.ankleLimit = f.Float("ankleLimit", r.ankleLimit, 0.f, 180.f);
}

// Starts from a new record, so unlike the rig, a reload puts omitted fields back to their built-in
// values.
FighterTemplateData ReadTemplate(const std::string& name, const nlohmann::json& j, const std::string& where) {
    FighterTemplateData d;
    d.name = name;
    JsonFields fields(j, where);
    Optional f{fields};
    d.tag = f.String("tag", "Player");
    // The comparison is case-sensitive: an absent tag means "Player", but "player" matches neither
    // name and ends up as "Enemy".
    if (d.tag != "Player" && d.tag != "Enemy") {
        qv::Log::Warning(where + ": tag \"" + d.tag + "\" is neither \"Player\" nor \"Enemy\"; using \"Enemy\"");
        d.tag = "Enemy";
    }
    d.isBoss = f.Bool("isBoss", false);
    const qv::Vec2 p = ReadVec2(j, "position", {0, 0}, where);
    d.position = {p.x, p.y, 0.f};
    d.facesLeft = f.Bool("facesLeft", false);
    d.hp = f.Float("hp", d.hp, 0.1f, 10000.f);
    d.speed = f.Float("speed", d.speed, 0.f, 50.f);
    d.minXAndMinY = ReadVec2(j, "minXAndMinY", d.minXAndMinY, where);
    d.maxXAndMaxY = ReadVec2(j, "maxXAndMaxY", d.maxXAndMaxY, where);
    d.swaySpeed = f.Float("swaySpeed", d.swaySpeed, 0.f, 10.f);
    d.swaySpeedAngle = f.Float("swaySpeedAngle", d.swaySpeedAngle, 0.f, 10.f);
    d.body = f.Colour("body", d.body);
    // The key here is "outline", the same word the rig uses for its edge width; in a template it
    // is a colour.
    d.outlineColour = f.Colour("outline", d.outlineColour);
    d.eye = f.Colour("eye", d.eye);
    d.shield = f.Colour("shield", d.shield);
    d.healthBar = f.Colour("healthBar", d.healthBar);
    d.healthBarGradient = f.Colour("healthBarGradient", d.healthBarGradient);
    // Anything but an object is ignored, so extra stays an object and kinds can look up keys in
    // it.
    if (auto it = j.find("extra"); it != j.end() && it->is_object()) d.extra = *it;
    return d;
}

}  // namespace

const FighterRig& FighterTemplates::Rig() {
    if (!g_loaded) Load();
    return MutableRig();
}

// Merges the document into the store and returns false when it has no usable "templates" object; a
// bad single entry is skipped and the result is still true.
bool FighterTemplates::LoadFromJson(const nlohmann::json& doc, const std::string& source) {
    g_loaded = true;
    if (!doc.is_object()) {
        qv::Log::Error(source + ": not a JSON object");
        return false;
    }
    // Applied before the templates are checked, so the proportions can change even when the call
    // returns false.
    if (auto it = doc.find("rig"); it != doc.end()) ReadRig(*it, source + " rig");
    auto it = doc.find("templates");
    if (it == doc.end() || !it->is_object()) {
        qv::Log::Error(source + ": no \"templates\" object");
        return false;
    }
    for (auto& [name, t] : it->items()) {
        if (!t.is_object()) {
            qv::Log::Warning(source + ": template \"" + name + "\" is not an object; skipped");
            continue;
        }
        // Assigns into an existing entry in place, so pointers handed out earlier see the new
        // values. Names absent from this document keep their old data.
        Data()[name] = ReadTemplate(name, t, source + " " + name);
    }
    return true;
}

bool FighterTemplates::Load() {
    // Set before reading, so a missing file is not read again at every Rig, Get or Names call;
    // calling Load directly still retries.
    g_loaded = true;
    const std::string path = ContentFiles::Path("fighters/fighters.json");
    auto doc = ContentFiles::ReadJson(path);
    if (!doc) return false;
    return LoadFromJson(*doc, path);
}

const FighterTemplateData* FighterTemplates::Get(const std::string& name) {
    if (!g_loaded) Load();
    auto it = Data().find(name);
    if (it != Data().end()) return &it->second;
    // insert reports true just for a new name, which limits the log to one line per name. The map
    // is searched first, so a template loaded later is still found.
    static std::set<std::string> reported;
    if (reported.insert(name).second) qv::Log::Error("no fighter template \"" + name + "\" in content/fighters");
    return nullptr;
}

// Names come out in the map's sorted order, not in file order.
std::vector<std::string> FighterTemplates::Names() {
    if (!g_loaded) Load();
    std::vector<std::string> out;
    for (auto& [k, v] : Data()) out.push_back(k);
    return out;
}
