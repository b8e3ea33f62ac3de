#pragma once
// A preference store that lives only as long as the process: tests, and the fallback when no
// profile file can be used.
#include <unordered_map>

#include "engine/prefs/prefs.hpp"

namespace qv {

class MemoryStore : public PrefsStore {
public:
    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;
    std::vector<std::string> Keys() const override;

private:
    std::unordered_map<std::string, Value> values_;
};

}  // namespace qv
