#pragma once
// Small file helpers for downloads and shared files: names that stay inside their folder and
// writes that never leave a half-written file behind.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class FileStore {
public:
    // A file name made from the last part of an address: percent escapes decoded, then every
    // character other than letters, digits, '-', '_' and '.' becomes '_', a leading '.' becomes
    // '_' (no ".", "..", or hidden files), at most 200 bytes keeping the extension. Empty when
    // nothing usable is left (the caller then has no file to keep).
    static std::string SafeFileName(const std::string& lastPartOfUrl);
    // True when `name` is already what SafeFileName would make of it.
    static bool IsSafeFileName(const std::string& name);
    // folder + "/" + name, or "" when the name is not safe.
    static std::string PathIn(const std::string& folder, const std::string& name);

    // Writes `data` to folder/name through a temporary file in the same folder and a rename, so
    // readers see the old file or the whole new one. Creates the folder. The name must be safe.
    static bool WriteAtomic(const std::string& folder, const std::string& name, std::string_view data,
                            std::string* error = nullptr);
    static bool WriteAtomic(const std::string& folder, const std::string& name, const std::vector<uint8_t>& data,
                            std::string* error = nullptr);

    static bool Exists(const std::string& path);  // a regular file
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
};

}  // namespace qv
