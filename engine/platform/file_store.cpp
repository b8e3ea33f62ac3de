/*
 * Reduces names taken from addresses to a small character set, and writes files by replacing them
 * whole. IsSafeFileName checks that SafeFileName would change nothing, and PathIn depends on that
 * check before it joins folder and name. WriteAtomic starts from PathIn, fills a temporary file
 * and renames it over the target as its last step, so a failure before that leaves the target as
 * it was.
 */
#include "engine/platform/file_store.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qv {
namespace {

// With the 11 bytes that WriteAtomic appends for its temporary file, a name reaches at most 211
// bytes, under the usual limit of 255.
constexpr size_t kMaxNameBytes = 200;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass: "%41" gives "A", "%2541" gives "%41" and is not decoded again, and a
// malformed escape such as "%zz" is copied as it stands.
std::string PercentDecode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = HexValue(s[i + 1]), lo = HexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool Allowed(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_' || c == '.'; }

std::string Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return {};
}

}  // namespace

std::string FileStore::SafeFileName(const std::string& lastPartOfUrl) {
    // Decoding has to come before the cleaning, or an escaped slash would slip past it. "..%2Fa"
    // becomes "../a", then ".._a", and finally "___a".
    std::string name = PercentDecode(lastPartOfUrl);
    for (auto& c : name)
        if (!Allowed(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) c = '_';
    // Replaces the whole run of leading dots, not just the first.
    for (auto& c : name) {
        if (c != '.') break;
        c = '_';
    }
    if (name.size() > kMaxNameBytes) {
        size_t dot = name.rfind('.');
        // The extension is kept only if it is at most 16 bytes with its dot. A 250-byte name
        // ending in ".png" becomes its first 196 bytes plus ".png".
        std::string ext = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
        name = name.substr(0, kMaxNameBytes - ext.size()) + ext;
    }
    if (name.find_first_not_of('_') == std::string::npos) return {};  // nothing of the original left
    return name;
}

bool FileStore::IsSafeFileName(const std::string& name) { return !name.empty() && SafeFileName(name) == name; }

std::string FileStore::PathIn(const std::string& folder, const std::string& name) {
    if (!IsSafeFileName(name)) return {};
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool FileStore::WriteAtomic(const std::string& folder, const std::string& name, std::string_view data,
                            std::string* error) {
    std::string path = PathIn(folder, name);
    if (path.empty()) {
        Fail(error, "unsafe file name \"" + name + "\"");
        return false;
    }
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        Fail(error, "cannot create folder " + folder + ": " + ec.message());
        return false;
    }
    // A rename cannot cross file systems, hence the same folder. mkstemp replaces the six X
    // characters in place, so tmp then holds the real name.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Fail(error, "cannot create " + tmp + ": " + std::strerror(errno));
        return false;
    }
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop continues from what was accepted; a call
    // interrupted by a signal is repeated.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Saved first, because close and unlink may change errno.
            int err = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            Fail(error, "cannot write " + path + ": " + std::strerror(err));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    ::fchmod(fd, 0644);  // mkstemp makes 0600; a kept download is an ordinary file
    // The data is forced to disk before the rename, so that the final name does not come to stand
    // for content that was never stored.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        Fail(error, "cannot finish " + path + ": " + std::strerror(err));
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        Fail(error, "cannot replace " + path + ": " + std::strerror(err));
        return false;
    }
    return true;
}

bool FileStore::WriteAtomic(const std::string& folder, const std::string& name, const std::vector<uint8_t>& data,
                            std::string* error) {
    return WriteAtomic(folder, name,
                       std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), error);
}

bool FileStore::Exists(const std::string& path) {
    // The error_code form does not throw; a path that cannot be examined counts as absent.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// An empty file gives an empty vector; nullopt means that it could not be opened or read.
std::optional<std::vector<uint8_t>> FileStore::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

}  // namespace qv
