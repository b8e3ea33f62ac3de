/*
 * Keeps preferences in a hash map: a write replaces the earlier value together with its type, and
 * a missing key reads as nullopt.
 */
#include "engine/prefs/memory_store.hpp"

#include <algorithm>

namespace qv {

std::optional<PrefsStore::Value> MemoryStore::Read(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryStore::Write(const std::string& key, const Value& value) { values_[key] = value; }

void MemoryStore::Erase(const std::string& key) { values_.erase(key); }

void MemoryStore::EraseAll() { values_.clear(); }

std::vector<std::string> MemoryStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (auto& [key, value] : values_) keys.push_back(key);
    // The map has no fixed order; sorting makes the result depend on the keys alone.
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace qv
