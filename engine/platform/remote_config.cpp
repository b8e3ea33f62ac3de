#include "engine/platform/remote_config.hpp"

#include <set>

#include "engine/core/log.hpp"
#include "engine/platform/json_value.hpp"
#include "engine/platform/settings.hpp"

namespace qv {
namespace {

using nlohmann::json;

constexpr size_t kMaxConfigBytes = size_t(1) << 20;

struct State {
    json defaults = json::object();
    json active = json::object();
    json fetched = json::object();
    bool fetchedNew = false;
    RemoteConfig::FetchStatus status = RemoteConfig::FetchStatus::None;
    std::string error;
    std::string fetchTime;
    WebRequest pending;
    std::vector<RemoteConfig::Callback> waiting;
};

State& S() {
    static State s;
    return s;
}

// Keeps only scalar values; anything else is logged and left out.
json Scalars(const json& in, const char* what) {
    json out = json::object();
    for (auto it = in.begin(); it != in.end(); ++it) {
        if (it.value().is_primitive() && !it.value().is_null()) out[it.key()] = it.value();
        else Log::Warning(std::string("remote config: ") + what + " \"" + it.key() + "\" is not a value; left out");
    }
    return out;
}

void Complete(const WebResponse& r) {
    auto& s = S();
    RemoteConfig::FetchResult result;
    if (!r.ok()) {
        result.error = r.error;
    } else {
        json body = json::parse(r.body.begin(), r.body.end(), nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            result.error = "the answer is not a JSON object";
        } else {
            s.fetched = Scalars(body, "value");
            s.fetchedNew = true;
            s.fetchTime = json_value::UtcNow();
            result.valueCount = s.fetched.size();
        }
    }
    result.status = result.error.empty() ? RemoteConfig::FetchStatus::Success : RemoteConfig::FetchStatus::Failure;
    s.status = result.status;
    s.error = result.error;
    if (result.error.empty())
        Log::Info("remote config: fetched " + std::to_string(result.valueCount) + " values");
    else
        Log::Warning("remote config: fetch failed (" + result.error + "); keeping the current values");
    s.pending = WebRequest();
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& cb : waiting)
        if (cb) cb(result);
}

const json* Find(const std::string& key) {
    auto& s = S();
    auto it = s.active.find(key);
    if (it != s.active.end()) return &*it;
    it = s.defaults.find(key);
    if (it != s.defaults.end()) return &*it;
    return nullptr;
}

template <class T, class Convert>
T Get(const std::string& key, T fallback, Convert convert) {
    const json* v = Find(key);
    T out{};
    if (v && convert(*v, out)) return out;
    if (v) Log::Warning("remote config: \"" + key + "\" has the wrong type; using the fallback");
    return fallback;
}

}  // namespace

void RemoteConfig::SetDefaults(const json& values) {
    if (!values.is_object()) {
        Log::Warning("remote config: defaults must be a JSON object; ignored");
        return;
    }
    S().defaults = Scalars(values, "default");
}

void RemoteConfig::LoadDefaultsFromSettings() {
    json d = Settings::GetJson("remoteConfig.defaults");
    SetDefaults(d.is_null() ? json::object() : d);
}

WebRequest RemoteConfig::FetchAsync(Callback onDone) { return FetchAsync(Settings::RemoteConfigUrl(), std::move(onDone)); }

WebRequest RemoteConfig::FetchAsync(const std::string& url, Callback onDone) {
    auto& s = S();
    if (s.pending.valid() && !s.pending.isDone()) {
        s.waiting.push_back(std::move(onDone));
        return s.pending;
    }
    if (url.empty()) Log::Warning("remote config: no address configured");
    s.status = FetchStatus::Pending;
    s.error.clear();
    s.waiting.push_back(std::move(onDone));
    WebRequestOptions o = Settings::NetOptions();
    float timeout = Settings::GetFloat("remoteConfig.timeoutSeconds", 10.f);
    if (timeout > 0.f) o.timeoutSeconds = timeout;
    o.maxBodyBytes = kMaxConfigBytes;
    o.headers.push_back("Accept: application/json");
    s.pending = WebRequest::Get(url, &Complete, o);
    return s.pending;
}

bool RemoteConfig::Activate() {
    auto& s = S();
    if (!s.fetchedNew) return false;
    s.active = s.fetched;
    s.fetchedNew = false;
    return true;
}

RemoteConfig::FetchStatus RemoteConfig::LastFetchStatus() { return S().status; }
const std::string& RemoteConfig::LastFetchError() { return S().error; }
const std::string& RemoteConfig::LastFetchTime() { return S().fetchTime; }

bool RemoteConfig::HasValue(const std::string& key) { return Find(key) != nullptr; }
std::string RemoteConfig::GetString(const std::string& key, const std::string& fallback) {
    return Get<std::string>(key, fallback, json_value::ToString);
}
int RemoteConfig::GetInt(const std::string& key, int fallback) { return Get<int>(key, fallback, json_value::ToInt); }
float RemoteConfig::GetFloat(const std::string& key, float fallback) {
    return static_cast<float>(Get<double>(key, fallback, json_value::ToDouble));
}
bool RemoteConfig::GetBool(const std::string& key, bool fallback) { return Get<bool>(key, fallback, json_value::ToBool); }

std::vector<std::string> RemoteConfig::Keys() {
    std::set<std::string> keys;
    for (auto it = S().defaults.begin(); it != S().defaults.end(); ++it) keys.insert(it.key());
    for (auto it = S().active.begin(); it != S().active.end(); ++it) keys.insert(it.key());
    return {keys.begin(), keys.end()};
}

void RemoteConfig::Reset() {
    auto& s = S();
    s.pending.Cancel();
    s = State{};
}

}  // namespace qv
