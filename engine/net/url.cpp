/*
 * Decides which addresses may be fetched or opened, and cuts addresses down for logs and names.
 * IsWeb runs cheap text checks first, among them the scheme found by Scheme, and hands the address
 * to libcurl's URL parser only once they pass. ForLog and LastPart are plain string cuts that need
 * no libcurl and accept malformed input.
 */
#include "engine/net/url.hpp"

#include "engine/net/curl_library.hpp"

#include <algorithm>
#include <cctype>
#include <memory>

namespace qv {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* h) const { Curl().url_cleanup(h); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// Copies the part into a std::string and gives libcurl's buffer back to libcurl's own free. A
// missing part and a failed call both come back as an empty string.
std::string GetPart(CURLU* h, CURLUPart part) {
    char* out = nullptr;
    if (Curl().url_get(h, part, &out, 0) != CURLUE_OK || !out) return {};
    std::string s(out);
    Curl().free(out);
    return s;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string Url::Scheme(const std::string& url) {
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    size_t i = 0;
    while (i < url.size() && std::isspace(static_cast<unsigned char>(url[i]))) ++i;
    size_t start = i;
    if (i >= url.size() || !std::isalpha(static_cast<unsigned char>(url[i]))) return {};
    while (i < url.size()) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (c == ':') return Lower(url.substr(start, i - start));
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        ++i;
    }
    return {};
}

bool Url::IsWeb(const std::string& url, std::string* normalized, std::string* reason) {
    auto refuse = [&](const std::string& why) {
        if (reason) *reason = why;
        return false;
    };
    if (url.empty()) return refuse("empty address");
    // Bytes of 0x80 and above pass this test because the loop reads them as unsigned.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return refuse("address contains spaces or control characters");
    std::string scheme = Scheme(url);
    if (scheme.empty()) return refuse("address has no scheme");
    if (scheme != "http" && scheme != "https") return refuse("scheme \"" + scheme + "\" is not allowed");

    if (!CurlLibrary::Get()) return refuse("web requests are unavailable");
    UrlHandle h(Curl().url());
    if (!h) return refuse("out of memory");
    CURLUcode rc = Curl().url_set(h.get(), CURLUPART_URL, url.c_str(), 0);
    if (rc != CURLUE_OK) return refuse(std::string("malformed address: ") + Curl().url_strerror(rc));
    // libcurl guesses nothing here: the scheme was given, so it is the one we checked.
    if (Lower(GetPart(h.get(), CURLUPART_SCHEME)) != scheme) return refuse("scheme mismatch");
    if (GetPart(h.get(), CURLUPART_HOST).empty()) return refuse("address has no host");
    // Written last, so a refused address leaves `normalized` untouched.
    if (normalized) *normalized = GetPart(h.get(), CURLUPART_URL);
    return true;
}

std::string Url::ForLog(const std::string& url) {
    std::string s = url.substr(0, url.find_first_of("?#"));
    // Drop "user:password@" from the authority.
    size_t authority = s.find("://");
    if (authority != std::string::npos) {
        size_t hostStart = authority + 3;
        size_t pathStart = s.find('/', hostStart);
        size_t at = s.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
        if (at != std::string::npos && at >= hostStart) s.erase(hostStart, at + 1 - hostStart);
    }
    return s;
}

std::string Url::LastPart(const std::string& url) {
    std::string s = url.substr(0, url.find_first_of("?#"));
    size_t authority = s.find("://");
    size_t pathStart = authority == std::string::npos ? 0 : s.find('/', authority + 3);
    if (pathStart == std::string::npos) return {};
    size_t slash = s.rfind('/');
    if (slash == std::string::npos || slash < pathStart) return s.substr(pathStart);
    return s.substr(slash + 1);
}

}  // namespace qv
