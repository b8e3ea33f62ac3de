// The remote configuration server's answer to a fetch: any bytes as the body of a 200 reply (or,
// after a first line "429 <Retry-After>", of a throttling reply), then activated, kept on disk and
// read back at the next start. What the next start reads must be what was active.
#include <unistd.h>

#include <cstdio>
#include <map>

#include "engine/platform/remote_config.hpp"
#include "fuzz_target.hpp"

QUIVER_FUZZ_TARGET(remote_answer) {
    static const std::string cache = "/tmp/quiver-fuzz-answer-" + std::to_string(::getpid()) + ".json";
    std::string_view text = fuzz::Text(data, size);
    qv::WebResponse answer;
    answer.status = 200;
    if (text.substr(0, 4) == "429 ") {
        const size_t eol = text.find('\n');
        answer.status = 429;
        answer.headers["retry-after"] = std::string(text.substr(4, eol == std::string_view::npos ? eol : eol - 4));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    }
    answer.body.assign(text.begin(), text.end());

    qv::RemoteConfig::Reset();
    std::remove(cache.c_str());
    qv::RemoteConfig::OpenCache(cache);
    qv::RemoteConfig::SetDefaults({{"welcome", "default"}, {"coins", 10}});
    qv::RemoteConfig::ReceiveAnswer(answer);
    const bool ok = qv::RemoteConfig::LastFetchStatus() == qv::RemoteConfig::FetchStatus::Success;
    if (qv::RemoteConfig::Activate() != ok) __builtin_trap();  // only a good answer is activated
    std::map<std::string, std::string> seen;
    for (const std::string& key : qv::RemoteConfig::Keys()) {
        seen[key] = qv::RemoteConfig::GetString(key, "<none>");
        (void)qv::RemoteConfig::GetInt(key);
        (void)qv::RemoteConfig::GetFloat(key);
        (void)qv::RemoteConfig::GetBool(key);
    }
    if (!ok && (seen["welcome"] != "default" || seen["coins"] != "10")) __builtin_trap();  // a bad answer changes nothing

    // The next start: defaults again and the kept configuration.
    qv::RemoteConfig::Reset();
    qv::RemoteConfig::SetDefaults({{"welcome", "default"}, {"coins", 10}});
    qv::RemoteConfig::OpenCache(cache);
    for (const auto& [key, value] : seen)
        if (qv::RemoteConfig::GetString(key, "<none>") != value) __builtin_trap();
    if (qv::RemoteConfig::Keys().size() != seen.size()) __builtin_trap();
    qv::RemoteConfig::Reset();
    return 0;
}
