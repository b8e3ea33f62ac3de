/*
 * Keeps default, fetched and active values, and answers lookups from the active set first and the
 * defaults second. FetchAsync either starts a web request or answers at once; ReceiveAnswer turns
 * a response into a result, and Deliver records it and calls the waiting callbacks. Fetched values
 * stay invisible to the getters until Activate copies them into the active set and writes the
 * cache, which OpenCache can read back on a later run. All of this works on one shared State that
 * has no lock.
 */
#include "engine/platform/remote_config.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "engine/core/application.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"
#include "engine/platform/file_store.hpp"
#include "engine/platform/json_value.hpp"
#include "engine/platform/settings.hpp"

namespace qv {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxConfigBytes = size_t(1) << 20;
constexpr double kDefaultThrottleSeconds = 60.0;
constexpr double kMaxThrottleSeconds = 12.0 * 3600.0;

struct State {
    json defaults = json::object();
    json active = json::object();
    json fetched = json::object();
    // True from a successful fetch until Activate takes the values, so that a second Activate
    // returns false.
    bool fetchedNew = false;
    RemoteConfig::FetchStatus status = RemoteConfig::FetchStatus::None;
    RemoteConfig::FailureReason reason = RemoteConfig::FailureReason::None;
    std::string error;
    std::string fetchTime;
    // Steady clock times, so that changing the system's date neither extends nor shortens the
    // cache lifetime or the throttle. fetchTime and throttleEndText are the readable counterparts.
    std::optional<Clock::time_point> lastSuccess;
    std::optional<Clock::time_point> throttledUntil;
    std::string throttleEndText;
    std::string cachePath;
    // The running request, shared by callers that ask again before it is done; their callbacks
    // collect in waiting.
    WebRequest pending;
    std::vector<RemoteConfig::Callback> waiting;
};

State& S() {
    static State s;
    return s;
}

// Keeps only scalar values; the rest is left out with one line for all of them (an answer may
// hold thousands).
json Scalars(const json& in, const char* what) {
    // The input must be an object, because key() throws for array elements; the callers check this
    // first.
    json out = json::object();
    size_t left = 0;
    std::string first;
    for (auto it = in.begin(); it != in.end(); ++it) {
        // Only the first key left out is remembered, cut to 64 bytes, to keep the log line short.
        if (it.value().is_primitive() && !it.value().is_null()) out[it.key()] = it.value();
        else if (left++ == 0) first = it.key().size() > 64 ? it.key().substr(0, 64) + "..." : it.key();
    }
    if (left == 1) Log::Warning(std::string("remote config: ") + what + " \"" + first + "\" is not a value; left out");
    else if (left > 1)
        Log::Warning("remote config: " + std::to_string(left) + " entries (\"" + first + "\" and others) are not " + what +
                     "s; left out");
    return out;
}

// Wall-clock text for people to read; the throttle itself is decided by throttledUntil.
std::string UtcIn(double seconds) {
    auto when = std::chrono::system_clock::now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                                        std::chrono::duration<double>(seconds));
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Retry-After in seconds (the date form is rare for this kind of service); a missing or odd
// value takes a minute, and no server keeps the client off for more than half a day.
double RetryAfterSeconds(const WebResponse& r) {
    const std::string v = r.Header("retry-after");
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // "120" gives 120, "100000" is cut to 43200, and "soon", a date or "-5" gives 60. The negated
    // comparison also catches NaN.
    if (v.empty() || end == v.c_str() || !(d >= 0.0)) return kDefaultThrottleSeconds;
    return std::min(d, kMaxThrottleSeconds);
}

// Each outcome ends here, whether answered, refused, served from the earlier fetch or cancelled,
// so the Last... getters already agree with the result when the callbacks run.
void Deliver(const RemoteConfig::FetchResult& result) {
    auto& s = S();
    s.status = result.status;
    s.reason = result.reason;
    s.error = result.error;
    if (result.status == RemoteConfig::FetchStatus::Success)
        Log::Info("remote config: fetched " + std::to_string(result.valueCount) + " values");
    else if (result.task != RemoteConfig::TaskStatus::Cancelled)
        Log::Warning("remote config: fetch failed (" + result.error + "); keeping the current values");
    // The request and the list are detached before the callbacks run. A callback may therefore
    // start a new fetch, whose own callback goes into the fresh list and not into the one being
    // walked.
    s.pending = WebRequest();
    auto waiting = std::move(s.waiting);
    s.waiting.clear();
    for (auto& cb : waiting)
        if (cb) cb(result);
}

}  // namespace

void RemoteConfig::ReceiveAnswer(const WebResponse& r) {
    auto& s = S();
    RemoteConfig::FetchResult result;
    // Starts out as a failure; only a body that parses to a JSON object changes task and reason to
    // success.
    result.task = RemoteConfig::TaskStatus::Faulted;
    result.reason = RemoteConfig::FailureReason::Error;
    // Tested before the general error case, because this status also sets the time before which
    // FetchAsync sends nothing.
    if (r.status == 429) {
        double wait = RetryAfterSeconds(r);
        s.throttledUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wait));
        s.throttleEndText = UtcIn(wait);
        result.reason = RemoteConfig::FailureReason::Throttled;
        result.error = "throttled until " + s.throttleEndText;
    } else if (!r.ok()) {
        result.error = r.error;
    } else {
        std::string fault;
        std::optional<json> body =
            JsonRead::ParseOrFault(std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()), fault);
        if (!body) {
            result.error = "the answer " + fault;
        } else if (!body->is_object()) {
            result.error = "the answer is not a JSON object";
        } else {
            // Replaces the earlier fetched set as a whole, even one that was never activated.
            s.fetched = Scalars(*body, "value");
            s.fetchedNew = true;
            s.fetchTime = json_value::UtcNow();
            s.lastSuccess = Clock::now();
            // Counted after filtering, so entries that were left out are not included.
            result.valueCount = s.fetched.size();
            result.task = RemoteConfig::TaskStatus::Completed;
            result.reason = RemoteConfig::FailureReason::None;
        }
    }
    result.status = result.error.empty() ? RemoteConfig::FetchStatus::Success : RemoteConfig::FetchStatus::Failure;
    Deliver(result);
}

namespace {

// Stores the active values, so a fetched set that was not activated never reaches the cache. A
// failed write is only logged, and the values in memory stay in use.
void WriteCache() {
    auto& s = S();
    if (s.cachePath.empty()) return;
    std::filesystem::path p(s.cachePath);
    json doc = {{"fetchTime", s.fetchTime}, {"values", s.active}};
    std::string error;
    if (!FileStore::WriteAtomic(p.parent_path().string(), p.filename().string(), doc.dump(2), &error))
        Log::Warning("remote config: the cache could not be written (" + error + ")");
}

// The pointer leads into the shared State and holds only until that set is replaced, so it is used
// at once and not kept.
const json* Find(const std::string& key) {
    auto& s = S();
    auto it = s.active.find(key);
    if (it != s.active.end()) return &*it;
    it = s.defaults.find(key);
    if (it != s.defaults.end()) return &*it;
    return nullptr;
}

// A value of the wrong type leads to the caller's fallback, not to the default stored under the
// same key, because Find stops at the active entry.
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
    // Replaces all earlier defaults; nothing is merged.
    S().defaults = Scalars(values, "default");
}

void RemoteConfig::LoadDefaultsFromSettings() {
    json d = Settings::GetJson("remoteConfig.defaults");
    // A null setting becomes an empty object, which clears the defaults without a warning.
    SetDefaults(d.is_null() ? json::object() : d);
}

WebRequest RemoteConfig::FetchAsync(Callback onDone) { return FetchAsync(Settings::RemoteConfigUrl(), std::move(onDone)); }

WebRequest RemoteConfig::FetchAsync(const std::string& url, Callback onDone) {
    // A lifetime of zero turns off the reuse of a recent fetch.
    return FetchAsync(url, 0.0, std::move(onDone));
}

WebRequest RemoteConfig::FetchAsync(const std::string& url, double cacheLifetimeSeconds, Callback onDone) {
    auto& s = S();
    // While a request is running the caller just joins it: the callback waits for the same answer,
    // and the address and lifetime passed here are not used.
    if (s.pending.valid() && !s.pending.isDone()) {
        s.waiting.push_back(std::move(onDone));
        return s.pending;
    }
    // Added before the checks because Deliver also answers the refused cases. In those the
    // callback runs before FetchAsync returns, and the returned request is empty.
    s.waiting.push_back(std::move(onDone));
    FetchResult now;
    now.task = TaskStatus::Faulted;
    now.status = FetchStatus::Failure;
    now.reason = FailureReason::Error;
    if (url.empty()) {
        Log::Warning("remote config: no address configured (remoteConfig.url); the defaults stay");
        now.error = "no address configured";
        Deliver(now);
        return {};
    }
    // Comes before the lifetime check, so during a throttle even a caller that would accept recent
    // values gets the Throttled failure.
    if (s.throttledUntil && Clock::now() < *s.throttledUntil) {
        now.reason = FailureReason::Throttled;
        now.error = "throttled until " + s.throttleEndText;
        Deliver(now);
        return {};
    }
    // With a lifetime of 3600, a fetch that succeeded 600 seconds ago is reported as success
    // without a request. Whether its values are active still depends on Activate.
    if (cacheLifetimeSeconds > 0.0 && s.lastSuccess &&
        Clock::now() - *s.lastSuccess < std::chrono::duration<double>(cacheLifetimeSeconds)) {
        now = FetchResult{};
        now.status = FetchStatus::Success;
        now.fromCache = true;
        now.valueCount = s.fetched.size();
        Deliver(now);
        return {};
    }
    s.status = FetchStatus::Pending;
    s.reason = FailureReason::None;
    s.error.clear();
    WebRequestOptions o = Settings::NetOptions();
    float timeout = Settings::GetFloat("remoteConfig.timeoutSeconds", 10.f);
    // Zero or a negative setting keeps the timeout from the general network options.
    if (timeout > 0.f) o.timeoutSeconds = timeout;
    o.maxBodyBytes = kMaxConfigBytes;
    o.headers.push_back("Accept: application/json");
    s.pending = WebRequest::Get(url, &RemoteConfig::ReceiveAnswer, o);
    return s.pending;
}

// The waiting callbacks are told from here with a Cancelled result; without a running request
// nothing is reported.
void RemoteConfig::CancelFetch() {
    auto& s = S();
    if (!s.pending.valid() || s.pending.isDone()) return;
    s.pending.Cancel();
    FetchResult r;
    r.task = TaskStatus::Cancelled;
    r.status = FetchStatus::Failure;
    r.reason = FailureReason::Error;
    r.error = "cancelled";
    Deliver(r);
}

bool RemoteConfig::Activate() {
    auto& s = S();
    if (!s.fetchedNew) return false;
    // Copied, not moved, because a later answer from the recent fetch still counts the entries in
    // fetched.
    s.active = s.fetched;
    s.fetchedNew = false;
    WriteCache();
    return true;
}

// The result says whether a cache path is in use, not whether values were loaded. A missing or
// damaged file still gives true, since the next Activate writes it anew.
bool RemoteConfig::OpenCache(const std::string& requested) {
    auto& s = S();
    std::string path = requested.empty() ? Settings::GetString("remoteConfig.cachePath") : requested;
    // Cleared first, so each refusal below leaves caching switched off.
    s.cachePath.clear();
    if (path.empty()) return false;
    std::filesystem::path p(path);
    if (p.is_relative()) {
        if (Application::persistentDataPath.empty()) return false;
        p = std::filesystem::path(Application::persistentDataPath) / p;
    }
    // WriteAtomic applies the same rule, so an unusable name is noticed here and not at the first
    // write.
    if (!FileStore::IsSafeFileName(p.filename().string())) {
        Log::Warning("remote config: cache file name \"" + p.filename().string() + "\" refused");
        return false;
    }
    s.cachePath = p.string();
    auto bytes = FileStore::ReadAll(s.cachePath);
    if (!bytes) return true;  // nothing kept yet
    std::string fault;
    std::optional<json> doc = JsonRead::ParseOrFault(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), fault);
    if (!doc) {
        Log::Warning("remote config: the cache " + s.cachePath + " is damaged: it " + fault + "; it is ignored");
        return true;
    }
    // The order matters: contains must come before the lookup, because [] on a changeable object
    // would insert a missing key.
    if (!doc->is_object() || !doc->contains("values") || !(*doc)["values"].is_object()) {
        Log::Warning("remote config: the cache " + s.cachePath + " is damaged; it is ignored");
        return true;
    }
    // Goes straight into the active set without Activate. lastSuccess stays unset, so cached
    // values do not count as a recent fetch.
    s.active = Scalars((*doc)["values"], "cached value");
    if (doc->contains("fetchTime") && (*doc)["fetchTime"].is_string()) s.fetchTime = (*doc)["fetchTime"].get<std::string>();
    Log::Info("remote config: " + std::to_string(s.active.size()) + " values from the last good configuration");
    return true;
}

const std::string& RemoteConfig::CachePath() { return S().cachePath; }

RemoteConfig::FetchStatus RemoteConfig::LastFetchStatus() { return S().status; }
RemoteConfig::FailureReason RemoteConfig::LastFailureReason() { return S().reason; }
const std::string& RemoteConfig::LastFetchError() { return S().error; }
const std::string& RemoteConfig::LastFetchTime() { return S().fetchTime; }
const std::string& RemoteConfig::ThrottledEndTime() { return S().throttleEndText; }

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
    // The set merges both sources: a key found in both appears once, and the result is sorted.
    std::set<std::string> keys;
    for (auto it = S().defaults.begin(); it != S().defaults.end(); ++it) keys.insert(it.key());
    for (auto it = S().active.begin(); it != S().active.end(); ++it) keys.insert(it.key());
    return {keys.begin(), keys.end()};
}

// Callbacks still waiting are discarded with the old State and are not called here. The cache path
// goes too, so OpenCache is needed again before Activate writes a file.
void RemoteConfig::Reset() {
    auto& s = S();
    s.pending.Cancel();
    s = State{};
}

}  // namespace qv
