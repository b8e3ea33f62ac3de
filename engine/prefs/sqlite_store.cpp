#include "engine/prefs/sqlite_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"

namespace qv {

namespace fs = std::filesystem;

namespace {


enum class OpenResult { Ok, Damaged, Busy, Failed };

const char* TypeText(PrefType t) {
    switch (t) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "string";
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_MISMATCH || primary == SQLITE_SCHEMA;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The game's connection waits in short steps: the background thread holds a lock for
// microseconds at a time, and SQLite's own handler would sleep a whole millisecond at once.
int BusyWait(void*, int attempts) {
    // About 2 s: then something outside the game holds the file, and the change is kept in
    // memory and retried with the next one rather than freezing the game.
    if (attempts >= 100 + 10000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempts < 100 ? 10 : 200));
    return 1;
}

// Moves the damaged file (and its log) to <path>.damaged-<n>; the shared-memory index is rebuilt
// from the files, so it is removed. Returns the new name, or "" when the file could not be moved.
std::string MoveAside(const std::string& path) {
    std::error_code ec;
    std::string dest;
    for (int n = 1; n < 10000; ++n) {
        dest = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(dest, ec) && !fs::exists(dest + "-wal", ec)) break;
    }
    if (fs::exists(path, ec)) {
        fs::rename(path, dest, ec);
        if (ec) return "";
    }
    for (const char* suffix : {"-wal", "-journal"}) {
        if (fs::exists(path + suffix, ec)) {
            fs::rename(path + suffix, dest + suffix, ec);
            // A log left behind would be replayed into the fresh profile.
            if (ec) fs::remove(path + suffix, ec);
        }
    }
    fs::remove(path + "-shm", ec);
    return dest;
}

}  // namespace

std::shared_ptr<PrefsStore> OpenSqliteStore(const std::string& path) { return SqliteStore::Open(path); }

std::shared_ptr<SqliteStore> SqliteStore::Open(const std::string& path) {
    std::shared_ptr<SqliteStore> store(new SqliteStore());
    store->path_ = path;
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            Log::Error("Profile: cannot create the folder " + folder.string() + " (" + ec.message() + ")");
            return nullptr;
        }
    }
    std::string reason;
    auto result = static_cast<OpenResult>(store->OpenFile(&reason));
    if (result != OpenResult::Ok) {
        store->CloseFile();
        if (result == OpenResult::Busy) {
            // Another copy of the game has it open: not damage, and never worth destroying.
            Log::Error("Profile " + path + " is in use (" + reason + "); this run keeps its profile in memory");
            return nullptr;
        }
        if (result == OpenResult::Failed) {
            // The disk or the permissions, not the file: moving it aside would hide a good profile.
            Log::Error("Profile " + path + " cannot be used (" + reason + "); this run keeps its profile in memory");
            return nullptr;
        }
        bool existed = fs::exists(path, ec) || fs::exists(path + "-wal", ec);
        if (!existed) {
            Log::Error("Profile: cannot create " + path + " (" + reason + ")");
            return nullptr;
        }
        std::string dest = MoveAside(path);
        if (dest.empty()) {
            Log::Error("Profile " + path + " cannot be used (" + reason +
                       ") and cannot be moved aside; this run keeps its profile in memory");
            return nullptr;
        }
        Log::Error("Profile " + path + " cannot be used (" + reason + "); moved to " + dest +
                   ", starting a fresh profile");
        store->movedAside_ = dest;
        if (static_cast<OpenResult>(store->OpenFile(&reason)) != OpenResult::Ok) {
            store->CloseFile();
            Log::Error("Profile: cannot create a fresh " + path + " (" + reason + ")");
            return nullptr;
        }
    }
    store->StartCheckpointer();
    return store;
}

int SqliteStore::OpenFile(std::string* reason) {
    auto fail = [&](int rc, const std::string& what) {
        *reason = what + ": " + (db_ ? std::string(sqlite3_errmsg(db_)) : std::string(sqlite3_errstr(rc)));
        if (IsBusy(rc)) return int(OpenResult::Busy);
        return int(IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed);
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, BusyWait, nullptr);

    // A damaged or foreign file shows itself here: "file is not a database", or a report.
    {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "integrity check");
        rc = sqlite3_step(check);
        std::string verdict;
        if (rc == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            verdict = text ? text : "";
        }
        int stepRc = rc;
        sqlite3_finalize(check);
        if (stepRc != SQLITE_ROW) return fail(stepRc, "integrity check");
        if (verdict != "ok") {
            *reason = "integrity check: " + verdict;
            return int(OpenResult::Damaged);
        }
    }
    {
        // A database of some other layout is not a profile we can read; checked before
        // anything is written to it, so a rejected file is moved aside untouched.
        sqlite3_stmt* info = nullptr;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs')", -1, &info, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "profile table");
        bool hasKey = false, hasType = false, hasValue = false;
        int columns = 0;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            ++columns;
            std::string col = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
            hasKey |= col == "key";
            hasType |= col == "type";
            hasValue |= col == "value";
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE) return fail(rc, "profile table");
        if (columns > 0 && (!hasKey || !hasType || !hasValue)) {
            *reason = "table prefs has another layout";
            return int(OpenResult::Damaged);
        }
    }
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        std::string journal;
        if (rc == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
            journal = text ? text : "";
        }
        rc = sqlite3_finalize(mode);
        if (rc != SQLITE_OK) return fail(rc, "write-ahead log");
        if (journal != "wal")
            Log::Warning("Profile: the file system refuses a write-ahead log (journal mode " + journal +
                         "); writes are still committed at once");
    }
    // NORMAL: a commit reaches the operating system before it returns (a killed process loses
    // nothing); only the checkpoints wait for the disk.
    if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");
    if ((rc = exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc, "checkpoint setting");
    // Without a rowid a write touches one page instead of two (the row and its key index).
    rc = exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc, "profile table");
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &eraseAll_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");

    // The whole profile is read once; afterwards reads never touch the disk.
    cache_.clear();
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "reading the profile");
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(all, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        auto typeText = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
        std::string type = typeText ? typeText : "";
        int storage = sqlite3_column_type(all, 2);
        Value v;
        v.type = PrefType::Int;
        bool usable = true;
        if (type == "int" && storage == SQLITE_INTEGER) {
            v.i = sqlite3_column_int64(all, 2);
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            v.type = PrefType::Float;
            v.f = sqlite3_column_double(all, 2);
        } else if (type == "float" && storage == SQLITE_NULL) {
            v.type = PrefType::Float;  // SQLite keeps a NaN as NULL
            v.f = std::nan("");
        } else if (type == "string" && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            v.type = PrefType::String;
            auto bytes = static_cast<const char*>(sqlite3_column_blob(all, 2));
            v.s.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        } else {
            usable = false;
        }
        if (usable) cache_[key] = std::move(v);
        else Log::Warning("Profile: key '" + key + "' holds a value that is not a valid " + type + "; ignored");
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc, "reading the profile");
    {
        sqlite3_stmt* ps = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &ps, nullptr) == SQLITE_OK && sqlite3_step(ps) == SQLITE_ROW)
            pageSize_ = sqlite3_column_int(ps, 0);
        sqlite3_finalize(ps);
    }
    sqlite3_wal_hook(db_, OnWalCommit, this);
    return int(OpenResult::Ok);
}

void SqliteStore::CloseFile() {
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::~SqliteStore() {
    if (checkpointer_.joinable()) {
        {
            std::lock_guard lock(wakeMutex_);
            stop_ = true;
        }
        wake_.notify_all();
        checkpointer_.join();
    }
    if (checkpointDb_) sqlite3_close_v2(checkpointDb_);
    if (db_) {
        std::lock_guard gate(gate_);
        inTransaction_ = false;
        Flush();
        if (!pending_.empty() || pendingEraseAll_)
            Log::Error("Profile: " + std::to_string(pending_.size()) + " change(s) could not be written to " + path_);
    }
    // The last connection to close copies the log into the file and removes it.
    CloseFile();
}

std::optional<PrefsStore::Value> SqliteStore::Read(const std::string& key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool SqliteStore::Commit(const std::string& key, const std::optional<Value>& value) {
    sqlite3_stmt* s = value ? upsert_ : erase_;
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        sqlite3_bind_text(s, 2, TypeText(value->type), -1, SQLITE_STATIC);
        switch (value->type) {
            case PrefType::Int: sqlite3_bind_int64(s, 3, value->i); break;
            case PrefType::Float: sqlite3_bind_double(s, 3, value->f); break;
            case PrefType::String:
                sqlite3_bind_text(s, 3, value->s.data(), static_cast<int>(value->s.size()), SQLITE_STATIC);
                break;
        }
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        if (!reportedFailure_)
            Log::Error("Profile: cannot write '" + key + "' to " + path_ + " (" + sqlite3_errmsg(db_) +
                       "); kept in memory and retried with the next change");
        reportedFailure_ = true;
        return false;
    }
    commits_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool SqliteStore::CommitEraseAll() {
    int rc = sqlite3_step(eraseAll_);
    sqlite3_reset(eraseAll_);
    if (rc != SQLITE_DONE) {
        if (!reportedFailure_)
            Log::Error(std::string("Profile: cannot clear ") + path_ + " (" + sqlite3_errmsg(db_) +
                       "); retried with the next change");
        reportedFailure_ = true;
        return false;
    }
    commits_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

bool SqliteStore::Exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    if (!reportedFailure_)
        Log::Error(std::string("Profile: cannot write to ") + path_ + " (" + sqlite3_errmsg(db_) +
                   "); kept in memory and retried with the next change");
    reportedFailure_ = true;
    return false;
}

bool SqliteStore::Flush() {
    const size_t changes = pending_.size() + (pendingEraseAll_ ? 1 : 0);
    if (changes == 0) return true;
    // One change commits on its own; several go in one transaction, so a kill or a refused
    // write leaves all of them or none.
    const bool grouped = changes > 1;
    if (grouped && !Exec("BEGIN IMMEDIATE")) return false;
    bool ok = !pendingEraseAll_ || CommitEraseAll();
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = Commit(it->first, it->second);
    if (grouped) {
        if (ok) ok = Exec("COMMIT");
        if (!ok) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (!ok) return false;
    pending_.clear();
    pendingEraseAll_ = false;
    if (reportedFailure_) {
        reportedFailure_ = false;
        Log::Info("Profile: writes to " + path_ + " work again");
    }
    return true;
}

void SqliteStore::Write(const std::string& key, const Value& value) {
    cache_[key] = value;
    {
        std::lock_guard gate(gate_);
        pending_[key] = value;
        if (inTransaction_ || !Flush()) return;
    }
    AfterCommit();
}

void SqliteStore::BeginTransaction() { inTransaction_ = true; }

void SqliteStore::CommitTransaction() {
    inTransaction_ = false;
    {
        std::lock_guard gate(gate_);
        if (!Flush()) return;
    }
    AfterCommit();
}

long long SqliteStore::LogBytes() const { return static_cast<long long>(walFrames_.load()) * (pageSize_ + 24); }

void SqliteStore::AfterCommit() {
    if (inlineCheckpoints_) {
        if (LogBytes() > kForceRestartAbove) {
            std::lock_guard gate(gate_);
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
            walFrames_.store(0);
        }
        return;
    }
    if (LogBytes() <= kWaitAbove) return;
    // Only a storm of back-to-back writes outruns the background copy; rather than let the log
    // grow without end, this thread waits for it to catch up.
    std::unique_lock lock(wakeMutex_);
    forceRequested_ = true;
    wake_.notify_all();
    done_.wait_for(lock, std::chrono::seconds(5), [&] { return stop_ || LogBytes() <= kForceRestartAbove; });
}

void SqliteStore::Erase(const std::string& key) {
    // The copy holds every value the file has or will have: nothing there, nothing to erase.
    if (cache_.erase(key) == 0) return;
    std::lock_guard gate(gate_);
    pending_[key] = std::nullopt;
    if (!inTransaction_) Flush();
}

void SqliteStore::EraseAll() {
    cache_.clear();
    std::lock_guard gate(gate_);
    pending_.clear();
    pendingEraseAll_ = true;
    if (!inTransaction_) Flush();
}

std::vector<std::string> SqliteStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (auto& [key, value] : cache_) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Runs on the game's thread right after each commit, with the number of pages in the log.
int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<SqliteStore*>(self);
    int before = store->walFrames_.exchange(frames, std::memory_order_relaxed);
    // Wake the checkpointer once as the log passes each 64 pages.
    if (!store->inlineCheckpoints_ && frames / 64 != before / 64 && frames >= 64) store->wake_.notify_one();
    return SQLITE_OK;
}

void SqliteStore::StartCheckpointer() {
    int rc = sqlite3_open_v2(path_.c_str(), &checkpointDb_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("Profile: no background connection (" + std::string(sqlite3_errstr(rc)) +
                     "); the log is checkpointed between writes");
        if (checkpointDb_) sqlite3_close_v2(checkpointDb_);
        checkpointDb_ = nullptr;
        inlineCheckpoints_ = true;
        return;
    }
    // A connection finds the file is in WAL mode on its first read; until then a checkpoint
    // through it does nothing.
    sqlite3_exec(checkpointDb_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

void SqliteStore::CheckpointLoop() {
    std::unique_lock lock(wakeMutex_);
    while (!stop_) {
        wake_.wait_for(lock, std::chrono::milliseconds(100));
        if (stop_) break;
        bool force = forceRequested_.exchange(false);
        lock.unlock();
        // A few tries to find a gap between the game's writes; failing that the next wake-up
        // tries again.
        for (int attempt = 0; attempt < 4; ++attempt)
            if (CheckpointOnce(force)) break;
        lock.lock();
        done_.notify_all();
    }
}

bool SqliteStore::CheckpointOnce(bool force) {
    // What the log holds now; the file itself keeps its largest size when the log restarts.
    if (!force && LogBytes() < kCheckpointAbove) return true;
    const uint64_t before = commits_.load();
    // The bulk of the copying, and the disk syncs, without holding up the game's writes.
    int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && !IsBusy(rc)) return true;  // nothing a retry would mend now
    std::lock_guard gate(gate_);
    // No write since the copy began: everything is in the database file, so restarting the log
    // is instant. Otherwise try again, unless the log has grown too long to wait any more (only
    // a stream of back-to-back writes gets there; the game's thread then waits for the pages
    // written during the copy to be copied too).
    if (commits_.load() != before && !force && LogBytes() < kForceRestartAbove) return false;
    rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    if (rc != SQLITE_OK) return false;
    walFrames_.store(0);
    restarts_.fetch_add(1);
    checkpointedUpTo_.store(commits_.load());
    return true;
}

void SqliteStore::WaitForCheckpoint() {
    if (inlineCheckpoints_ || !checkpointer_.joinable()) {
        std::lock_guard gate(gate_);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
        return;
    }
    const uint64_t target = commits_.load();
    std::unique_lock lock(wakeMutex_);
    forceRequested_ = true;  // a checkpoint whatever the log's size
    wake_.notify_all();
    done_.wait_for(lock, std::chrono::seconds(10), [&] { return stop_ || checkpointedUpTo_.load() >= target; });
}

}  // namespace qv
