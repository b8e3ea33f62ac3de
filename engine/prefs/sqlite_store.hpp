#pragma once
// The profile file: SQLite in WAL mode, one row per key in table `prefs`(key, type, value).
//
// The game's thread never waits for the disk. Reads come from an in-memory copy loaded at open;
// a write updates that copy and queues the change for a writer thread, which commits in the
// order the changes were made and puts whatever arrived together in one transaction. A
// PrefsTransaction's changes are queued at once when it ends, so they are committed whole or not
// at all. The writer takes a change within kPollMs of its Set: a killed game loses only the
// changes of the last few milliseconds (kLossBoundMs at most), and a clean close writes
// everything first.
// The writer also restarts the log once it passes kCheckpointAbove, so the -wal file stays small.
//
// A file that opens and fails its integrity check, or is not a database, is moved aside and a
// fresh profile starts. A sound file that cannot be opened for writing now (permissions, a
// read-only folder, no descriptors) is left where it is: what can be read is read, the run plays
// on it in memory, and Status() says so. Writes the disk refuses (full, locked) stay queued and
// are retried until it takes them.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/prefs/prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

// Opens (and creates) the profile. Never null: when no file can be used the store keeps the
// profile in memory and its Status() says why.
std::shared_ptr<PrefsStore> OpenSqliteStore(const std::string& path);

class SqliteStore : public PrefsStore {
public:
    // As OpenSqliteStore, with the concrete type (tests and benchmarks look inside).
    static std::shared_ptr<SqliteStore> Open(const std::string& path);
    // Commits everything queued (one try), then closes.
    ~SqliteStore() override;

    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;
    std::vector<std::string> Keys() const override;
    void BeginTransaction() override;
    void CommitTransaction() override;
    void Flush() override;
    // Flushes; the connection then closes without copying the log into the file (the log holds
    // at most about kCheckpointAbove; the next open reads it as it reads any log).
    void FlushForExit() override;
    PrefsStatus Status() const override;

    const std::string& path() const { return path_; }
    // Where a damaged file found at open was moved ("" when the file was sound).
    const std::string& movedAside() const { return movedAside_; }
    // Checkpoints that restarted the log (everything in it copied into the database).
    int logRestarts() const { return restarts_.load(); }
    // Changes made but not in the file yet (queued, or refused by the disk and waiting).
    size_t pendingWrites() const;
    // Asks the writer to copy the log into the database now and waits for it (tests).
    void WaitForCheckpoint();
    // Writer-side timings since open, in microseconds (the benchmark prints them): the longest a
    // change waited in the queue before its commit returned, and the longest checkpoint.
    double longestQueueWaitUs() const { return longestWaitUs_.load(); }
    double longestCheckpointUs() const { return longestCheckpointUs_.load(); }

    // A change is in the file (handed to the operating system) at most this long after the
    // call that made it returned, not counting the time the system keeps the writer waiting
    // for a processor or the disk: what a kill can lose.
    static constexpr int kLossBoundMs = 40;
    // The writer restarts the log once it holds this many bytes (the -wal file keeps its
    // largest size and is reused from its start): well under 4 MB.
    static constexpr long long kCheckpointAbove = 1024 * 1024;
    // While changes keep coming, the writer looks for them this often (unwoken).
    static constexpr int kPollMs = 4;
    // Change records made at open (about 100 bytes each); more are made when a burst needs them.
    static constexpr int kSpareChanges = 4096;
    // Writes the disk refused are tried again this often, even when no new change comes.
    static constexpr int kRetryMs = 500;

private:
    struct Change {
        enum Kind : unsigned char { Set, Erase, EraseAll } kind = Set;
        std::string key;
        Value value{PrefType::Int, 0, 0, {}};
        long long queuedAtNs = 0;
        Change* next = nullptr;
    };
    // A list of changes linked newest first (`newest`->next ...-> `oldest`).
    struct Chain {
        Change* newest = nullptr;
        Change* oldest = nullptr;
        size_t size = 0;
    };
    enum class OpenResult { Ok, Damaged, Busy, Failed };

    SqliteStore() = default;
    OpenResult OpenFile(std::string* reason);
    bool LoadRows(sqlite3* db, std::string* reason);
    void CloseFile();
    // Reads what a file that cannot be written holds, touching nothing; true when it could.
    bool ReadWithoutWriting(std::string* reason);
    void PlayInMemory(PrefsHealth health, const std::string& detail);
    void SetStatus(PrefsHealth health, const std::string& detail);
    // The game's side of the handoff: a change record (reused, so its strings keep their
    // capacity), and the push of a whole chain in one step.
    Change* NewChange(Change::Kind kind);
    void Queue(Change* change);
    void Push(const Chain& chain);
    // With QUIVER_PROFILE_TRACE=FILE set, every change is also appended to FILE as it returns,
    // with the time (one write each, so a kill keeps every line but perhaps the last): the kill
    // tests replay it against what the file kept.
    void Trace(const Change& change, uint64_t transaction);
    void TraceLine(const std::string& line);
    std::string TraceTimes() const;
    // The writer's side of the trace, once per round: when it ended and how long the writer has
    // run and waited for a processor so far (its own schedstat); its waits for the disk are
    // traced as they begin and end. A kill test tells the store's delay from the time a
    // loaded machine held the writer up by them.
    void TraceRound();

    // The writer thread and what only it touches.
    void WriterLoop();
    void Apply(Change& change);
    bool CommitPending();
    bool Exec(const char* sql);
    bool CommitOne(const std::string& key, const std::optional<Value>& value);
    void Checkpoint(int mode);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int frames);

    std::string path_;
    std::string movedAside_;
    // The copy every read sees; the game's thread only.
    std::unordered_map<std::string, Value> cache_;
    Chain transaction_;  // changes of the open PrefsTransaction
    bool inTransaction_ = false;
    Change* spare_ = nullptr;  // records to reuse
    int traceFd_ = -1;
    int gameSchedstatFd_ = -1;     // the game's thread's /proc schedstat, while tracing
    std::string pushedTimes_ = "-1 -1";  // its run and wait just after its last push
    uint64_t transactions_ = 0;  // transactions begun, for the trace

    // The handoff, without a lock (a lock the writer held while the system paused it would
    // stall the game's thread): changes pushed newest first, and records the writer is done with.
    std::atomic<Change*> incoming_{nullptr};
    std::atomic<Change*> recycled_{nullptr};
    std::atomic<size_t> pushed_{0}, taken_{0};
    std::atomic<bool> writerAsleep_{false};  // only then does a push wake it

    // Shared between the game's thread and the writer, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // the writer waits here
    std::condition_variable done_;   // Flush waits here
    bool stop_ = false;
    bool checkpointAsked_ = false;
    uint64_t flushAsked_ = 0;  // Flush calls so far
    uint64_t flushSeen_ = 0;   // the last one a round of the writer began after
    uint64_t flushDone_ = 0;   // the last one whose round ended (committed, or refused)
    int restartsAtAsk_ = 0;
    bool leaveLog_ = false;  // close without the final checkpoint (FlushForExit)
    PrefsStatus status_;
    std::thread writer_;

    // The writer's own.
    int writerTraceFd_ = -1;  // the trace, its own descriptor (the game's may close on error)
    int schedstatFd_ = -1;    // /proc/thread-self/schedstat, while tracing
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    // Changes taken from the queue but not in the file yet (nullopt: an erase).
    std::map<std::string, std::optional<Value>> pending_;
    bool pendingEraseAll_ = false;
    bool failing_ = false;
    int walFrames_ = 0;  // pages in the log after the last commit
    int pageSize_ = 4096;
    std::atomic<size_t> pendingCount_{0};
    std::atomic<int> restarts_{0};
    std::atomic<double> longestWaitUs_{0};
    std::atomic<double> longestCheckpointUs_{0};
};

}  // namespace qv
