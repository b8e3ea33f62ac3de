#pragma once
// The outcome of one web request, as handed to the main thread.
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace qv {

struct WebResponse {
    std::string url;        // as requested
    std::string finalUrl;   // after redirects
    long status = 0;        // HTTP status; 0 when no response came
    std::string error;      // empty on success; else what went wrong ("HTTP status 404", "timed out ...")
    std::string contentType;
    // Headers of the last response (after redirects), names in lower case.
    std::map<std::string, std::string> headers;
    std::vector<uint8_t> body;
    bool cancelled = false;
    bool timedOut = false;
    // Filled by a request's worker-side step (a decoded picture, ...).
    std::any payload;

    bool ok() const { return error.empty() && status >= 200 && status < 300; }
    std::string text() const { return std::string(body.begin(), body.end()); }
    std::string Header(const std::string& lowerCaseName) const {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

}  // namespace qv
