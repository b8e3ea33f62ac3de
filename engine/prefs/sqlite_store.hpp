#pragma once
// The profile file: SQLite in WAL mode, one row per key in table `prefs`(key, type, value).
//
// Every write is committed before it returns (write-through), so a process killed after a Set
// returned keeps that value. Reads come from an in-memory copy loaded at open and never touch
// the disk. The game's connection never checkpoints inline (a checkpoint can stall a write for
// milliseconds): a background thread with its own connection copies the log into the database
// and restarts it, so the -wal file stays small (it is reused from its start, never grown on).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/prefs/prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// Opens (and creates) the file. A file that cannot be opened or fails its integrity check is
// moved aside with a log line and a fresh profile starts. Returns null only when even a fresh
// file cannot be created (the caller then falls back to memory).
std::shared_ptr<PrefsStore> OpenSqliteStore(const std::string& path);

class SqliteStore : public PrefsStore {
public:
    // As OpenSqliteStore, with the concrete type (tests and benchmarks look inside).
    static std::shared_ptr<SqliteStore> Open(const std::string& path);
    ~SqliteStore() override;

    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;
    std::vector<std::string> Keys() const override;
    void BeginTransaction() override;
    void CommitTransaction() override;

    const std::string& path() const { return path_; }
    // Where a damaged file found at open was moved ("" when the file was sound).
    const std::string& movedAside() const { return movedAside_; }
    // Checkpoints that restarted the log (everything in it copied into the database).
    int logRestarts() const { return restarts_.load(); }
    // Writes not yet committed because the disk refused them; retried with every later write.
    size_t pendingWrites() const { return pending_.size(); }
    // Blocks until the background thread has checkpointed everything written so far (tests).
    void WaitForCheckpoint();

    // The background thread checkpoints once the -wal file passes this size (bytes)...
    static constexpr long long kCheckpointAbove = 1024 * 1024;
    // ...and past this restarts the log even if the game keeps writing meanwhile (its thread
    // then waits for the last few pages to be copied): keeps the file well under 4 MB.
    static constexpr long long kForceRestartAbove = 3 * 512 * 1024;
    // ...and past this a write waits for the background thread (a storm of back-to-back writes).
    static constexpr long long kWaitAbove = 5 * 512 * 1024;

private:
    SqliteStore() = default;
    int OpenFile(std::string* reason);  // an OpenResult
    void CloseFile();
    bool Commit(const std::string& key, const std::optional<Value>& value);
    bool CommitEraseAll();
    // Commits every change not yet in the file (one transaction when there are several);
    // false leaves them all waiting for the next try. Called with the gate held.
    bool Flush();
    bool Exec(const char* sql);
    void AfterCommit();
    long long LogBytes() const;  // what the log holds now (the file keeps its largest size)
    void StartCheckpointer();
    void CheckpointLoop();
    bool CheckpointOnce(bool force);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::unordered_map<std::string, Value> cache_;
    // Changes not yet in the file (nullopt: an erase): the disk refused them, or a transaction
    // is still open. Flushed together.
    std::map<std::string, std::optional<Value>> pending_;
    bool pendingEraseAll_ = false;
    bool inTransaction_ = false;  // changes wait in pending_ until the transaction ends
    bool reportedFailure_ = false;

    // Background checkpointing. The gate is held by every write on the game's thread and by the
    // checkpointer only for the instant it restarts the log.
    std::mutex gate_;
    std::atomic<uint64_t> commits_{0};
    std::atomic<int> walFrames_{0};  // pages in the log after the last commit
    int pageSize_ = 4096;
    std::atomic<int> restarts_{0};
    std::atomic<uint64_t> checkpointedUpTo_{0};
    std::atomic<bool> forceRequested_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    bool stop_ = false;
    std::thread checkpointer_;
    sqlite3* checkpointDb_ = nullptr;
    bool inlineCheckpoints_ = false;  // no background connection could be opened
};

}  // namespace qv
