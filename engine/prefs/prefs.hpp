#pragma once
// The key-value preference store: int, float and string values by key, written through.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class PrefType { Int, Float, String };

// A store backend (SQLite file or memory).
class PrefsStore {
public:
    virtual ~PrefsStore() = default;
    struct Value {
        PrefType type;
        long long i = 0;
        double f = 0;
        std::string s;
    };
    virtual std::optional<Value> Read(const std::string& key) const = 0;
    virtual void Write(const std::string& key, const Value& value) = 0;
    virtual void Erase(const std::string& key) = 0;
    virtual void EraseAll() = 0;
    virtual std::vector<std::string> Keys() const = 0;
};

// The game's access point. A key stored with another type than the one asked reads as the
// caller's default, with one log line.
class PlayerPrefs {
public:
    static void SetStore(std::shared_ptr<PrefsStore> store);
    static PrefsStore* Store();
    // An in-memory store, for tests and when no file can be used.
    static std::shared_ptr<PrefsStore> MakeMemoryStore();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are committed as they are made; kept for callers that expect it.
    static void Save() {}
};

}  // namespace qv
