#pragma once
// The key-value preference store: int, float and string values by key, written through.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class PrefType { Int, Float, String };

// Whether the profile is being kept, for the one notice the game shows the player.
enum class PrefsHealth {
    Saving,         // every change reaches the file
    NotSaving,      // the file cannot be opened for writing now: this run plays in memory
    WritesFailing,  // the disk refuses writes (full, locked): kept in memory and retried
    StartedFresh,   // the file was damaged, moved aside, and a new profile started
};

struct PrefsStatus {
    PrefsHealth health = PrefsHealth::Saving;
    std::string detail;  // for the log: what failed and where (English, not for the player)
};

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
    // Writes between these two calls are seen by reads at once and reach the file together, or
    // not at all. PrefsTransaction calls them for the outermost scope only. A store that keeps
    // nothing outside memory has nothing to group, hence the empty defaults.
    virtual void BeginTransaction() {}
    virtual void CommitTransaction() {}
    // Returns once every change made so far is in the file, or was refused by it.
    virtual void Flush() {}
    // As Flush, for a process about to end: what the next start can do as well is left to it.
    virtual void FlushForExit() { Flush(); }
    virtual PrefsStatus Status() const { return {}; }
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
    // Waits until every change made so far is in the file (they are committed in the
    // background within milliseconds anyway): a clean quit calls it.
    static void Save();
    // Save, at a clean quit: the file's write-ahead log is left for the next start to read
    // instead of being copied into the file now, which waits for the disk twice.
    static void SaveForExit();
    // What the store can do now; the game tells the player when it is not Saving.
    static PrefsStatus Status();
};

// Sets made while a PrefsTransaction is alive are seen by reads at once and committed together
// when the outermost one ends: a kill leaves all of them or none. Nested scopes join the outer
// one. Used on the game's thread, like the rest of PlayerPrefs.
//   { qv::PrefsTransaction tx; PlayerPrefs::SetInt("Gold", g); PlayerPrefs::SetString("BowUnlocked", s); }
class PrefsTransaction {
public:
    PrefsTransaction();
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;
    // Scopes alive now (0: none), for tests and for code that must not run inside one.
    static int Depth();
};

}  // namespace qv
