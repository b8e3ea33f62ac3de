#pragma once
// The profile file: SQLite in WAL mode, one row per key in table `prefs`(key, type, value).
#include <memory>
#include <string>

#include "engine/prefs/prefs.hpp"

namespace qv {

// Opens (and creates) the file. A file that cannot be opened or fails its integrity check is
// moved aside with a log line and a fresh profile starts. Returns null only when even a fresh
// file cannot be created (the caller then falls back to memory).
std::shared_ptr<PrefsStore> OpenSqliteStore(const std::string& path);

}  // namespace qv
