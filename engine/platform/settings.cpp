/*
 * Answers typed lookups of dotted keys from three layers: overrides, the loaded file and built-in
 * defaults. The layers live in one shared state, and the typed getters go through Lookup, which
 * takes the first value that converts. Load, Merge, Reset and the override calls change that state
 * and then push the net options again, so web requests follow the settings in force. GetJson
 * bypasses conversion and hands back the first layer's value as stored.
 */
#include "engine/platform/settings.hpp"

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/application.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/net/net.hpp"
#include "engine/platform/json_value.hpp"

namespace qv {
namespace {

using nlohmann::json;

// Overrides are kept flat under their full dotted key, not as a tree. An override of ads.mode is
// therefore found by that exact key but does not appear inside GetJson("ads"). The warned set
// holds keys already reported for a wrong type.
struct State {
    json file = json::object();
    std::string path;
    std::map<std::string, json> overrides;
    std::set<std::string> warned;
};

// Built on first use, so settings can be read during static initialisation of other code.
State& S() {
    static State s;
    return s;
}

// Walks one dotted part at a time: pages.social.1 enters two objects and then takes index 1 of the
// array. The pointer refers into root and is good only until root changes; null means the path
// does not exist.
const json* Find(const json& root, const std::string& key) {
    const json* at = &root;
    std::stringstream parts(key);
    std::string part;
    while (std::getline(parts, part, '.')) {
        if (at->is_object()) {
            auto it = at->find(part);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            // Digits are checked first because std::stoul would throw on text such as "first".
            if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos) return nullptr;
            size_t i = std::stoul(part);
            if (i >= at->size()) return nullptr;
            at = &(*at)[i];
        } else {
            return nullptr;
        }
    }
    return at;
}

void WarnOnce(const std::string& key, const std::string& what) {
    if (S().warned.insert(key).second) Log::Warning("setting \"" + key + "\": " + what + "; using the default");
}

// The value for a key from the first layer that has one the converter accepts.
template <class T, class Convert>
T Lookup(const std::string& key, T fallback, Convert convert) {
    // The built-in defaults are a layer of their own, so the caller's fallback counts only when
    // they have no usable value either. GetFloat("ads.fillRate", 0.5f) with nothing set yields
    // 1.0, not 0.5.
    auto& s = S();
    const json* layers[3] = {nullptr, nullptr, nullptr};
    auto ov = s.overrides.find(key);
    if (ov != s.overrides.end()) layers[0] = &ov->second;
    layers[1] = Find(s.file, key);
    layers[2] = Find(Settings::Defaults(), key);
    for (const json* v : layers) {
        if (!v || v->is_null()) continue;
        // A fresh value per layer keeps a failed conversion from leaving anything behind for the
        // next one.
        T out{};
        if (convert(*v, out)) return out;
        WarnOnce(key, "has the wrong type (" + std::string(v->type_name()) + ")");
    }
    return fallback;
}

using json_value::ToDouble;
using json_value::ToString;

// Has to follow each change to the file or the overrides, or Net would go on with the earlier
// limits.
void ApplyNet() { Net::SetDefaultOptions(Settings::NetOptions()); }

}  // namespace

const json& Settings::Defaults() {
    static const json defaults = json::parse(R"({
        "pages": {"rating": "", "share": "", "terms": "", "privacy": "", "social": ["", ""],
                  "moreGames": "", "storeAppDetails": ""},
        "ads": {"mode": "video", "fillRate": 1.0, "loadDelaySeconds": 1.0, "videoSeconds": 15.0,
                "rewardAmount": 1, "retrySeconds": 30.0,
                "mobileAds": {"appId": "", "rewardedUnitId": ""},
                "videoService": {"gameId": "", "supported": true}},
        "remoteConfig": {"url": "", "timeoutSeconds": 10.0, "defaults": {}, "cachePath": "remote_config.json"},
        "analytics": {"logPath": "analytics.jsonl", "flushSeconds": 5.0},
        "net": {"connectTimeoutSeconds": 10.0, "timeoutSeconds": 30.0, "maxRedirects": 5},
        "crossPromotion": {"sheetService": "", "sheetKey": "", "gridIdSmall": "0", "gridIdFull": "0",
                           "videoFolder": "promo", "timeoutSeconds": 30.0, "maxSheetBytes": 262144,
                           "maxPictureBytes": 4194304, "maxVideoBytes": 33554432, "enable": false,
                           "iconUrl": "", "bannerUrl": "", "videoUrl": "", "androidAppPackage": "",
                           "quickLink": "", "timeRepeat": 5.0}
    })");
    return defaults;
}

// The whole file through the shared reader: its depth and size limits keep a hostile file from
// overflowing the stack in the member-by-member merge (each fault is one line of its own).
static std::optional<json> ReadObject(std::ifstream& in, const std::string& path) {
    std::stringstream text;
    text << in.rdbuf();
    std::optional<json> doc = JsonRead::Parse(text.str(), "settings " + path);
    // An array or a bare scalar parses but cannot hold named settings, so it is refused like
    // broken text.
    if (!doc || !doc->is_object()) return std::nullopt;
    return doc;
}

bool Settings::Load(const std::string& path) {
    auto& s = S();
    // Cleared before reading, so a failed load ends on the defaults and not on the previous file.
    // The path is set only on success, and emptying the warned set lets the new file's faults be
    // logged again.
    s.file = json::object();
    s.path.clear();
    s.warned.clear();
    std::ifstream in(path);
    if (!in) {
        Log::Warning("settings: cannot read " + path + "; using the defaults");
        ApplyNet();
        return false;
    }
    std::optional<json> parsed = ReadObject(in, path);
    if (!parsed) {
        Log::Warning("settings: " + path + " is not a JSON object; using the defaults");
        ApplyNet();
        return false;
    }
    s.file = std::move(*parsed);
    s.path = path;
    ApplyNet();
    return true;
}

bool Settings::Merge(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Error("settings: cannot read " + path + "; the run keeps the settings it has");
        return false;
    }
    // Parsed in full before the shared state is touched, which is what keeps the current settings
    // whole on failure.
    std::optional<json> read = ReadObject(in, path);
    if (!read) {
        Log::Error("settings: " + path + " is not a JSON object; the run keeps the settings it has");
        return false;
    }
    const json overlay = std::move(*read);
    auto& s = S();
    // merge_patch would delete members set to null; a null here means "no value" as elsewhere.
    std::function<void(json&, const json&)> merge = [&](json& into, const json& from) {
        for (auto it = from.begin(); it != from.end(); ++it) {
            // Only object over object recurses: {"ads":{"mode":"no-fill"}} changes the mode and
            // keeps the file's other ads members. An array replaces the old one whole, so a
            // one-entry social list drops the file's second entry.
            if (it.value().is_object() && into.contains(it.key()) && into[it.key()].is_object()) merge(into[it.key()], it.value());
            else into[it.key()] = it.value();
        }
    };
    merge(s.file, overlay);
    s.warned.clear();
    Log::Info("settings: " + path + " merged over " + (s.path.empty() ? std::string("the defaults") : s.path));
    ApplyNet();
    return true;
}

bool Settings::LoadDefault() {
    std::string dir = Application::contentPath;
#ifdef QUIVER_CONTENT_DIR
    // The folder fixed at build time serves only when no content path was set at run time.
    if (dir.empty()) dir = QUIVER_CONTENT_DIR;
#endif
    return Load(dir + "/settings.json");
}

void Settings::Reset() {
    auto& s = S();
    s.file = json::object();
    s.path.clear();
    // This is what sets Reset apart from Load, which keeps the overrides.
    s.overrides.clear();
    s.warned.clear();
    ApplyNet();
}

const std::string& Settings::LoadedPath() { return S().path; }

void Settings::Override(const std::string& key, const std::string& value) {
    // Parsing without exceptions gives a discarded value for plain text. So 5 becomes a number and
    // no-fill stays text, while [1,2] and null parse but are stored as text too, which means an
    // override is always a scalar and never null.
    json v = json::parse(value, nullptr, false);
    if (v.is_discarded() || v.is_object() || v.is_array() || v.is_null()) v = value;
    S().overrides[key] = std::move(v);
    // A new value for the key deserves its own warning if it has the wrong type as well.
    S().warned.erase(key);
    ApplyNet();
}

bool Settings::ApplyOverride(const std::string& keyEqualsValue) {
    size_t eq = keyEqualsValue.find('=');
    if (eq == std::string::npos || eq == 0) {
        Log::Warning("settings: override \"" + keyEqualsValue + "\" is not key=value; ignored");
        return false;
    }
    // Split at the first equals sign, so the value may contain more: a=b=c sets a to b=c.
    Override(keyEqualsValue.substr(0, eq), keyEqualsValue.substr(eq + 1));
    return true;
}

void Settings::ClearOverrides() {
    S().overrides.clear();
    ApplyNet();
}

bool Settings::Has(const std::string& key) {
    auto& s = S();
    // Presence is enough here, since Override never stores a null.
    if (s.overrides.count(key)) return true;
    const json* v = Find(s.file, key);
    if (!v) v = Find(Defaults(), key);
    return v && !v->is_null();
}

std::string Settings::GetString(const std::string& key, const std::string& fallback) {
    return Lookup<std::string>(key, fallback, ToString);
}

float Settings::GetFloat(const std::string& key, float fallback) {
    double d = Lookup<double>(key, fallback, ToDouble);
    return static_cast<float>(d);
}

int Settings::GetInt(const std::string& key, int fallback) {
    return Lookup<int>(key, fallback, json_value::ToInt);
}

bool Settings::GetBool(const std::string& key, bool fallback) {
    return Lookup<bool>(key, fallback, json_value::ToBool);
}

std::vector<std::string> Settings::GetStringList(const std::string& key) {
    json list = GetJson(key);
    std::vector<std::string> out;
    // An overridden key gives an empty list, because overrides hold scalars only.
    if (!list.is_array()) return out;
    for (const auto& v : list) {
        std::string s;
        // Entries that do not convert are dropped without a line, so positions in the result can
        // differ from those in the file.
        if (ToString(v, s)) out.push_back(s);
    }
    return out;
}

json Settings::GetJson(const std::string& key) {
    auto& s = S();
    auto ov = s.overrides.find(key);
    if (ov != s.overrides.end()) return ov->second;
    // Layers are not combined: asking for ads returns the file's object alone, without defaults
    // for members it leaves out.
    if (const json* v = Find(s.file, key)) return *v;
    if (const json* v = Find(Defaults(), key)) return *v;
    return nullptr;
}

WebRequestOptions Settings::NetOptions() {
    WebRequestOptions o;
    o.connectTimeoutSeconds = GetFloat("net.connectTimeoutSeconds", o.connectTimeoutSeconds);
    o.timeoutSeconds = GetFloat("net.timeoutSeconds", o.timeoutSeconds);
    o.maxRedirects = GetInt("net.maxRedirects", o.maxRedirects);
    // Nonsense values would mean "wait forever" or "follow forever".
    const WebRequestOptions fallback;
    // Written as a negated comparison so that NaN is replaced too, not just zero and negative
    // numbers. The replacement is the WebRequestOptions default, not the value in the built-in
    // settings.
    if (!(o.connectTimeoutSeconds > 0.f)) o.connectTimeoutSeconds = fallback.connectTimeoutSeconds;
    if (!(o.timeoutSeconds > 0.f)) o.timeoutSeconds = fallback.timeoutSeconds;
    // Zero is a valid count and stays; 21 or -1 is replaced.
    if (o.maxRedirects < 0 || o.maxRedirects > 20) o.maxRedirects = fallback.maxRedirects;
    return o;
}

}  // namespace qv
