#include "engine/prefs/sqlite_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/prefs/disk_wait_vfs.hpp"

namespace qv {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

const char* TypeText(PrefType t) {
    switch (t) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "string";
}

// Only a file that opens and turns out not to be a sound database is damage. Everything else
// (cannot open, read-only, I/O, no memory, locked) says nothing about the file's contents.
bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The writer waits in short steps for a lock another program holds; after about a second it
// gives up for now and the changes are retried a little later.
int BusyWait(void*, int attempts) {
    if (attempts >= 100 + 5000) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(attempts < 100 ? 10 : 200));
    return 1;
}

// A file name as an SQLite URI path (for read-only opens with query parameters).
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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

// "ok", or what the check found; sets *rc to the step's result code.
std::string IntegrityVerdict(sqlite3* db, int* rc) {
    sqlite3_stmt* check = nullptr;
    *rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    if (*rc != SQLITE_OK) return "";
    *rc = sqlite3_step(check);
    std::string verdict;
    if (*rc == SQLITE_ROW) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
        *rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    return verdict;
}

// "<ran> <waited>": how long the thread whose /proc/thread-self/schedstat `fd` is has run and
// waited for a processor since it began, ns ("-1 -1": the system does not say).
std::string ProcessorTimes(int fd) {
    char text[128];
    const ssize_t n = fd < 0 ? -1 : ::pread(fd, text, sizeof text - 1, 0);
    unsigned long long ran = 0, waited = 0;
    if (n <= 0) return "-1 -1";
    text[n] = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) != 2) return "-1 -1";
    return std::to_string(ran) + " " + std::to_string(waited);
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
            store->PlayInMemory(PrefsHealth::NotSaving,
                                "cannot create the folder " + folder.string() + " (" + ec.message() + ")");
            return store;
        }
    }
    std::string reason;
    const bool hadLog = fs::exists(path + "-wal", ec);
    OpenResult result = store->OpenFile(&reason);
    if (result == OpenResult::Damaged) {
        store->CloseFile();
        std::string dest = MoveAside(path);
        if (dest.empty()) {
            store->PlayInMemory(PrefsHealth::NotSaving,
                                path + " is damaged (" + reason + ") and cannot be moved aside");
            return store;
        }
        Log::Error("Profile " + path + " cannot be used (" + reason + "); moved to " + dest +
                   ", starting a fresh profile");
        store->movedAside_ = dest;
        store->SetStatus(PrefsHealth::StartedFresh, "the damaged profile was moved to " + dest);
        result = store->OpenFile(&reason);
        if (result != OpenResult::Ok) {
            store->CloseFile();
            store->PlayInMemory(PrefsHealth::NotSaving, "cannot create a fresh " + path + " (" + reason + ")");
            return store;
        }
    } else if (result != OpenResult::Ok) {
        // Busy (another program holds it) or cannot be written now: the file is left exactly
        // as it is, and what it holds is played in memory.
        store->CloseFile();
        std::string readReason;
        bool read = store->ReadWithoutWriting(&readReason);
        // The tries may have made an empty log: the folder is left as it was.
        if (!hadLog && fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) == 0) fs::remove(path + "-wal", ec);
        store->PlayInMemory(PrefsHealth::NotSaving,
                            path + " cannot be opened for writing (" + reason + "); " +
                                (read ? "its " + std::to_string(store->cache_.size()) + " values are read"
                                      : "nothing could be read (" + readReason + ")") +
                                " and left untouched");
        return store;
    }
    if (const char* trace = std::getenv("QUIVER_PROFILE_TRACE"); trace && *trace) {
        store->traceFd_ = ::open(trace, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (store->traceFd_ < 0) Log::Warning(std::string("Profile: cannot open the trace ") + trace);
        else store->writerTraceFd_ = ::fcntl(store->traceFd_, F_DUPFD_CLOEXEC, 0);
        // Opened by the game's thread, which makes every change.
        store->gameSchedstatFd_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    }
    // Records for the changes of a busy stretch, made now: a Set then never waits for memory.
    for (int i = 0; i < kSpareChanges; ++i) {
        Change* c = new Change();
        c->next = store->spare_;
        store->spare_ = c;
    }
    store->writer_ = std::thread([raw = store.get()] { raw->WriterLoop(); });
    return store;
}

void SqliteStore::SetStatus(PrefsHealth health, const std::string& detail) {
    std::lock_guard lock(mutex_);
    status_ = PrefsStatus{health, detail};
}

void SqliteStore::PlayInMemory(PrefsHealth health, const std::string& detail) {
    Log::Error("Profile: " + detail + "; this run's progress is kept in memory only and will not be saved");
    SetStatus(health, detail);
}

PrefsStatus SqliteStore::Status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

SqliteStore::OpenResult SqliteStore::OpenFile(std::string* reason) {
    auto fail = [&](int rc, const std::string& what) {
        *reason = what + ": " + (db_ ? std::string(sqlite3_errmsg(db_)) : std::string(sqlite3_errstr(rc)));
        if (IsBusy(rc)) return OpenResult::Busy;
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // A file that holds nothing yet: nothing in it can be lost or damaged while it is set up.
    std::error_code sizeEc;
    const auto sizeBefore = fs::file_size(path_, sizeEc);
    const bool fresh = sizeEc || sizeBefore == 0;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             DiskWaitVfs());
    if (rc != SQLITE_OK) return fail(rc, "cannot open");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, BusyWait, nullptr);

    // A damaged or foreign file shows itself here: "file is not a database", or a report.
    std::string verdict = IntegrityVerdict(db_, &rc);
    if (rc != SQLITE_OK) return fail(rc, "integrity check");
    if (verdict != "ok") {
        *reason = "integrity check: " + verdict;
        return OpenResult::Damaged;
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
            return OpenResult::Damaged;
        }
    }
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    // Setting up a fresh file (its header, the switch to the log, the table) does not wait for the
    // disk: should the machine stop meanwhile, the half-made file is moved aside at the next start
    // and nothing of the player's was in it. Set to NORMAL below, before the first change.
    if (fresh && (rc = exec("PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc, "synchronous");
    {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        std::string journal;
        if (rc == SQLITE_OK && (rc = sqlite3_step(mode)) == SQLITE_ROW) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(mode, 0));
            journal = text ? text : "";
        }
        int stepRc = rc;
        rc = sqlite3_finalize(mode);
        if (stepRc != SQLITE_ROW && stepRc != SQLITE_OK) return fail(stepRc, "write-ahead log");
        if (rc != SQLITE_OK) return fail(rc, "write-ahead log");
        if (journal != "wal")
            Log::Warning("Profile: the file system refuses a write-ahead log (journal mode " + journal +
                         "); writes are still committed in the background");
    }
    // NORMAL: a commit reaches the operating system before it returns (a killed process loses
    // nothing that was committed); only the checkpoints wait for the disk.
    if ((rc = exec("PRAGMA wal_autocheckpoint=0")) != SQLITE_OK) return fail(rc, "checkpoint setting");
    // Without a rowid a write touches one page instead of two (the row and its key index).
    rc = exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc, "profile table");
    if ((rc = exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc, "synchronous");
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &erase_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &eraseAll_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "profile statements");
    if (!LoadRows(db_, reason)) return OpenResult::Failed;
    // Opening is not writing: a side file this user cannot write (another user's, left behind)
    // lets the file be read but refuses every commit. Found now, the run is told at once.
    if ((rc = exec("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc, "taking the write lock");
    if ((rc = exec("COMMIT")) != SQLITE_OK) return fail(rc, "taking the write lock");
    {
        sqlite3_stmt* ps = nullptr;
        if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &ps, nullptr) == SQLITE_OK && sqlite3_step(ps) == SQLITE_ROW)
            pageSize_ = sqlite3_column_int(ps, 0);
        sqlite3_finalize(ps);
    }
    sqlite3_wal_hook(db_, OnWalCommit, this);
    return OpenResult::Ok;
}

// The whole profile is read once; afterwards reads never touch the disk.
bool SqliteStore::LoadRows(sqlite3* db, std::string* reason) {
    cache_.clear();
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &all, nullptr);
    if (rc != SQLITE_OK) {
        // A file made by nothing yet has no table: an empty profile.
        *reason = std::string("reading the profile: ") + sqlite3_errmsg(db);
        return false;
    }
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
    if (rc != SQLITE_DONE) {
        *reason = std::string("reading the profile: ") + sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool SqliteStore::ReadWithoutWriting(std::string* reason) {
    std::error_code ec;
    if (!fs::exists(path_, ec)) {
        *reason = "there is no file";
        return false;
    }
    // First as any reader would (it also sees the log's last changes); when even that needs
    // side files that cannot be made, the main file alone, promised unchanging.
    const std::string uri = UriPath(path_);
    for (const std::string& name : {uri + "?mode=ro", uri + "?immutable=1"}) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc == SQLITE_OK) {
            std::string verdict = IntegrityVerdict(db, &rc);
            if (rc != SQLITE_OK) {
                *reason = std::string("integrity check: ") + sqlite3_errmsg(db);
            } else if (verdict != "ok") {
                *reason = "integrity check: " + verdict;
            } else if (LoadRows(db, reason)) {
                sqlite3_close_v2(db);
                return true;
            }
        } else {
            *reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        }
        sqlite3_close_v2(db);
    }
    cache_.clear();
    return false;
}

void SqliteStore::CloseFile() {
    if (db_ && leaveLog_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (sqlite3_stmt** s : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::~SqliteStore() {
    if (writer_.joinable()) {
        // Destroyed inside a transaction (a test, a shutdown by exception): what was made is
        // still better kept whole than dropped.
        if (inTransaction_) CommitTransaction();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
        if (pendingCount_.load() > 0)
            Log::Error("Profile: " + std::to_string(pendingCount_.load()) + " change(s) could not be written to " + path_);
    }
    // The last connection to close copies the log into the file and removes it (unless the
    // process is ending: FlushForExit).
    CloseFile();
    for (int fd : {traceFd_, writerTraceFd_, schedstatFd_, gameSchedstatFd_})
        if (fd >= 0) ::close(fd);
    for (Change* list : {incoming_.load(), recycled_.load(), spare_, transaction_.newest}) {
        while (list) {
            Change* next = list->next;
            delete list;
            list = next;
        }
    }
}

std::optional<PrefsStore::Value> SqliteStore::Read(const std::string& key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

SqliteStore::Change* SqliteStore::NewChange(Change::Kind kind) {
    if (!spare_) spare_ = recycled_.exchange(nullptr, std::memory_order_acquire);
    Change* c = spare_;
    if (c) spare_ = c->next;
    else c = new Change();
    c->kind = kind;
    c->next = nullptr;
    return c;
}

// The game's whole cost of a change: the copy into a reused record and one atomic push. The
// writer is woken only when it sleeps after a quiet spell; otherwise it looks every kPollMs.
void SqliteStore::Push(const Chain& chain) {
    chain.oldest->next = incoming_.load(std::memory_order_relaxed);
    while (!incoming_.compare_exchange_weak(chain.oldest->next, chain.newest, std::memory_order_seq_cst,
                                            std::memory_order_relaxed)) {
    }
    pushed_.fetch_add(chain.size, std::memory_order_relaxed);
    if (writerAsleep_.load(std::memory_order_seq_cst)) {
        std::lock_guard lock(mutex_);
        wake_.notify_one();
    }
}

void SqliteStore::Queue(Change* change) {
    change->queuedAtNs = NowNs();
    if (inTransaction_) {
        if (traceFd_ >= 0) Trace(*change, transactions_);
        change->next = transaction_.newest;
        transaction_.newest = change;
        if (!transaction_.oldest) transaction_.oldest = change;
        ++transaction_.size;
        return;
    }
    // Traced before the push: a kill between the two leaves a line for a change that may be
    // lost, which the bound allows, never a change in the file the trace does not know.
    if (traceFd_ >= 0) Trace(*change, 0);
    Push(Chain{change, change, 1});
    if (traceFd_ >= 0) pushedTimes_ = ProcessorTimes(gameSchedstatFd_);
}

std::string SqliteStore::TraceTimes() const {
    const std::string times = ProcessorTimes(gameSchedstatFd_);
    return std::to_string(NowNs()) + " " + times + " " + pushedTimes_;
}

void SqliteStore::TraceLine(const std::string& line) {
    if (::write(traceFd_, line.data(), line.size()) != ssize_t(line.size())) {
        Log::Warning("Profile: the trace cannot be written; it stops here");
        ::close(traceFd_);
        traceFd_ = -1;
    }
}

// S|E|A <times> <transaction, 0: none> <key in hex> [i <int> | f <hex float> | s <hex>]; T <times>
// <id> when a transaction's changes are pushed. <times> is "<ns> <ran> <waited> <ran> <waited>":
// how long the game's thread has run and waited for a processor (-1: unknown), read before the
// clock, and read again just after its previous push, so a kill test can see how long the
// system kept the thread between a change's line and its push.
void SqliteStore::Trace(const Change& change, uint64_t transaction) {
    auto hex = [](const std::string& bytes) {
        static const char* digits = "0123456789abcdef";
        std::string out = bytes.empty() ? "-" : "";
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    static const char kinds[] = {'S', 'E', 'A'};
    std::string line = std::string(1, kinds[change.kind]) + " " + TraceTimes() + " " + std::to_string(transaction) + " " +
                       hex(change.key);
    if (change.kind == Change::Set) {
        char number[64];
        switch (change.value.type) {
            case PrefType::Int: line += " i " + std::to_string(change.value.i); break;
            case PrefType::Float:
                std::snprintf(number, sizeof number, "%a", change.value.f);
                line += std::string(" f ") + number;
                break;
            case PrefType::String: line += " s " + hex(change.value.s); break;
        }
    }
    TraceLine(line + "\n");
}

void SqliteStore::Write(const std::string& key, const Value& value) {
    cache_[key] = value;
    if (!writer_.joinable()) return;  // playing in memory
    Change* c = NewChange(Change::Set);
    c->key = key;
    c->value = value;
    Queue(c);
}

void SqliteStore::Erase(const std::string& key) {
    // The copy holds every value the file has or will have: nothing there, nothing to erase.
    if (cache_.erase(key) == 0 || !writer_.joinable()) return;
    Change* c = NewChange(Change::Erase);
    c->key = key;
    Queue(c);
}

void SqliteStore::EraseAll() {
    cache_.clear();
    if (!writer_.joinable()) return;
    Queue(NewChange(Change::EraseAll));
}

std::vector<std::string> SqliteStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (auto& [key, value] : cache_) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

void SqliteStore::BeginTransaction() {
    inTransaction_ = true;
    ++transactions_;
}

void SqliteStore::CommitTransaction() {
    inTransaction_ = false;
    if (!transaction_.newest) return;
    // One push: the writer takes everything pushed so far at once, so it never sees half of it.
    if (traceFd_ >= 0) TraceLine("T " + TraceTimes() + " " + std::to_string(transactions_) + "\n");
    Push(transaction_);
    if (traceFd_ >= 0) pushedTimes_ = ProcessorTimes(gameSchedstatFd_);
    transaction_ = Chain{};
}

void SqliteStore::Flush() {
    if (!writer_.joinable()) return;
    std::unique_lock lock(mutex_);
    // A round that begins after this call: it takes everything queued so far and tries again
    // what the disk refused before.
    const uint64_t want = ++flushAsked_;
    wake_.notify_one();
    // The writer's own wait for a locked file is about a second; a disk that refuses the change
    // answers sooner.
    done_.wait_for(lock, std::chrono::seconds(10), [&] { return flushDone_ >= want; });
}

void SqliteStore::FlushForExit() {
    Flush();
    // Read by the destructor, after the writer has stopped.
    std::lock_guard lock(mutex_);
    leaveLog_ = true;
}

size_t SqliteStore::pendingWrites() const {
    return pushed_.load() - taken_.load() + transaction_.size + pendingCount_.load();
}

void SqliteStore::WaitForCheckpoint() {
    if (!writer_.joinable()) return;
    std::unique_lock lock(mutex_);
    checkpointAsked_ = true;
    wake_.notify_one();
    done_.wait_for(lock, std::chrono::seconds(10), [&] { return !checkpointAsked_; });
}

// ---------------------------------------------------------------- the writer thread

void SqliteStore::WriterLoop() {
    if (writerTraceFd_ >= 0) {
        schedstatFd_ = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        const std::string times = ProcessorTimes(schedstatFd_);  // before the clock
        const std::string line = "W " + std::to_string(NowNs()) + " " + std::to_string(::gettid()) + " " + times + "\n";
        if (::write(writerTraceFd_, line.data(), line.size()) != ssize_t(line.size())) {
            ::close(writerTraceFd_);
            writerTraceFd_ = -1;
        }
        TraceDiskWaitsOfThisThread(writerTraceFd_);
    }
    Clock::time_point lastChange{};
    std::unique_lock lock(mutex_);
    for (;;) {
        auto work = [&] {
            return incoming_.load() != nullptr || stop_ || checkpointAsked_ || flushSeen_ != flushAsked_;
        };
        if (!work()) {
            // While the game keeps writing (the gift timer writes every fixed step) the writer
            // looks for changes every kPollMs instead of being woken for each one: waking a
            // thread costs the game's thread more than the push itself. After a quiet second it
            // sleeps until the next change wakes it.
            const bool active = Clock::now() - lastChange < std::chrono::seconds(1);
            if (failing_) {
                wake_.wait_for(lock, std::chrono::milliseconds(kRetryMs), work);
            } else if (active) {
                wake_.wait_for(lock, std::chrono::milliseconds(kPollMs), work);
            } else {
                writerAsleep_.store(true, std::memory_order_seq_cst);
                wake_.wait(lock, work);
                writerAsleep_.store(false, std::memory_order_relaxed);
            }
        }
        flushSeen_ = flushAsked_;
        const uint64_t flushRound = flushSeen_;
        const bool stopping = stop_, checkpoint = checkpointAsked_;
        lock.unlock();

        // Oldest first: the list comes newest first.
        Change* list = incoming_.exchange(nullptr, std::memory_order_acquire);
        Change* oldest = nullptr;
        size_t taken = 0;
        while (list) {
            Change* next = list->next;
            list->next = oldest;
            oldest = list;
            list = next;
            ++taken;
        }
        const long long firstQueuedNs = oldest ? oldest->queuedAtNs : 0;
        Change* newest = nullptr;
        for (Change* c = oldest; c; c = c->next) {
            Apply(*c);
            newest = c;
        }
        taken_.fetch_add(taken, std::memory_order_relaxed);
        if (oldest) {
            // Back to the game's thread for reuse, as one chain (oldest ... newest).
            newest->next = recycled_.load(std::memory_order_relaxed);
            while (!recycled_.compare_exchange_weak(newest->next, oldest, std::memory_order_release,
                                                    std::memory_order_relaxed)) {
            }
            lastChange = Clock::now();
        }
        const bool committed = CommitPending();
        if (committed && firstQueuedNs) {
            double waited = double(NowNs() - firstQueuedNs) / 1000.0;
            if (waited > longestWaitUs_.load()) longestWaitUs_.store(waited);
        }
        if (committed && (checkpoint || static_cast<long long>(walFrames_) * (pageSize_ + 24) > kCheckpointAbove))
            Checkpoint(SQLITE_CHECKPOINT_RESTART);
        if (writerTraceFd_ >= 0) TraceRound();

        lock.lock();
        flushDone_ = flushRound;
        if (checkpoint) checkpointAsked_ = false;
        done_.notify_all();
        if (stopping && incoming_.load() == nullptr) break;
    }
}

// C <ns> <ran> <waited>: the time, and how long this thread has run and waited for a processor
// since it began (its schedstat, read before the clock). Its waits for the disk are traced by
// DiskWaitVfs, and so is this line's own write.
void SqliteStore::TraceRound() {
    const std::string times = ProcessorTimes(schedstatFd_);
    const std::string line = "C " + std::to_string(NowNs()) + " " + times + "\n";
    DiskWaitMark mark;
    if (::write(writerTraceFd_, line.data(), line.size()) != ssize_t(line.size())) {
        TraceDiskWaitsOfThisThread(-1);
        ::close(writerTraceFd_);
        writerTraceFd_ = -1;
    }
}

void SqliteStore::Apply(Change& change) {
    switch (change.kind) {
        case Change::Set: pending_[change.key] = change.value; break;  // the record is reused
        case Change::Erase: pending_[change.key] = std::nullopt; break;
        case Change::EraseAll:
            pending_.clear();
            pendingEraseAll_ = true;
            break;
    }
}

bool SqliteStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool SqliteStore::CommitOne(const std::string& key, const std::optional<Value>& value) {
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
    return rc == SQLITE_DONE;
}

// Everything taken from the queue so far, in one transaction: all of it reaches the file, or
// none of it and it all waits for the next try.
bool SqliteStore::CommitPending() {
    if (pending_.empty() && !pendingEraseAll_) return true;
    bool ok = Exec("BEGIN IMMEDIATE");
    if (ok && pendingEraseAll_) {
        int rc = sqlite3_step(eraseAll_);
        sqlite3_reset(eraseAll_);
        ok = rc == SQLITE_DONE;
    }
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) ok = CommitOne(it->first, it->second);
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        const int rc = sqlite3_extended_errcode(db_);
        const std::string why = sqlite3_errmsg(db_);
        if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK");
        pendingCount_.store(pending_.size() + (pendingEraseAll_ ? 1 : 0));
        if ((rc & 0xff) == SQLITE_FULL || (rc & 0xff) == SQLITE_IOERR) {
            // The log may hold the space the disk lacks: copying it into the database and
            // cutting it to nothing can make room for the retry.
            Checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        }
        if (!failing_) {
            failing_ = true;
            Log::Error("Profile: cannot write " + std::to_string(pendingCount_.load()) + " change(s) to " + path_ +
                       " (" + why + "); kept in memory and retried every " + std::to_string(kRetryMs) + " ms");
            SetStatus(PrefsHealth::WritesFailing, "cannot write to " + path_ + " (" + why + ")");
        }
        return false;
    }
    pending_.clear();
    pendingEraseAll_ = false;
    pendingCount_.store(0);
    if (failing_) {
        failing_ = false;
        Log::Info("Profile: writes to " + path_ + " work again");
        if (movedAside_.empty()) SetStatus(PrefsHealth::Saving, "");
        else SetStatus(PrefsHealth::StartedFresh, "the damaged profile was moved to " + movedAside_);
    }
    return true;
}

void SqliteStore::Checkpoint(int mode) {
    auto t0 = Clock::now();
    // Never waits for another program reading the file: the changes queued meanwhile would
    // wait too. A checkpoint that finds a reader is tried again after the next commit.
    sqlite3_busy_handler(db_, nullptr, nullptr);
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, nullptr, nullptr);
    sqlite3_busy_handler(db_, BusyWait, nullptr);
    double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    if (us > longestCheckpointUs_.load()) longestCheckpointUs_.store(us);
    if (rc == SQLITE_OK) {
        walFrames_ = 0;
        restarts_.fetch_add(1);
    }
}

// Runs on the writer's thread right after each commit, with the number of pages in the log.
int SqliteStore::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    static_cast<SqliteStore*>(self)->walFrames_ = frames;
    return SQLITE_OK;
}

}  // namespace qv
