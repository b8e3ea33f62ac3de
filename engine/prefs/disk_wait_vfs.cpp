#include "engine/prefs/disk_wait_vfs.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>

namespace qv {

namespace {

thread_local int tTraceFd = -1;

// The time is read before the line is written, so a write that waits is inside its own mark.
void Mark(char kind) {
    if (tTraceFd < 0) return;
    char line[48];
    const long long ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const int len = std::snprintf(line, sizeof line, "%c %lld\n", kind, ns);
    if (::write(tTraceFd, line, size_t(len)) != len) tTraceFd = -1;
}

// SQLite's file objects keep the system VFS's own layout; only their method table is swapped for
// a copy whose disk calls are wrapped. The system VFS uses a handful of tables (one per locking
// style), so a few copies cover them all; they are never freed. Untraced, a wrapped call costs a
// short look-up.
struct WrappedMethods {
    const sqlite3_io_methods* original = nullptr;
    sqlite3_io_methods wrapped{};
};
std::array<WrappedMethods, 8> gTables;
std::atomic<size_t> gTableCount{0};
std::mutex gTablesMutex;
sqlite3_vfs gVfs{};
sqlite3_vfs* gSystem = nullptr;

const sqlite3_io_methods& Original(sqlite3_file* file) {
    const size_t n = gTableCount.load(std::memory_order_acquire);
    for (size_t i = 0; i + 1 < n; ++i)
        if (&gTables[i].wrapped == file->pMethods) return *gTables[i].original;
    return *gTables[n - 1].original;  // every wrapped file's table is one of these
}

int WrappedRead(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
    DiskWaitMark mark;
    return Original(file).xRead(file, data, amount, offset);
}
int WrappedWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    DiskWaitMark mark;
    return Original(file).xWrite(file, data, amount, offset);
}
int WrappedTruncate(sqlite3_file* file, sqlite3_int64 size) {
    DiskWaitMark mark;
    return Original(file).xTruncate(file, size);
}
int WrappedSync(sqlite3_file* file, int flags) {
    DiskWaitMark mark;
    return Original(file).xSync(file, flags);
}

const sqlite3_io_methods* Wrapped(const sqlite3_io_methods* original) {
    std::lock_guard lock(gTablesMutex);
    const size_t n = gTableCount.load(std::memory_order_relaxed);
    for (size_t i = 0; i < n; ++i)
        if (gTables[i].original == original) return &gTables[i].wrapped;
    if (n == gTables.size() || !original->xRead || !original->xWrite || !original->xTruncate || !original->xSync)
        return original;  // untraced, still correct
    gTables[n].original = original;
    gTables[n].wrapped = *original;
    gTables[n].wrapped.xRead = WrappedRead;
    gTables[n].wrapped.xWrite = WrappedWrite;
    gTables[n].wrapped.xTruncate = WrappedTruncate;
    gTables[n].wrapped.xSync = WrappedSync;
    gTableCount.store(n + 1, std::memory_order_release);
    return &gTables[n].wrapped;
}

int WrappedOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = gSystem->xOpen(gSystem, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) file->pMethods = Wrapped(file->pMethods);
    return rc;
}

}  // namespace

DiskWaitMark::DiskWaitMark() { Mark('F'); }
DiskWaitMark::~DiskWaitMark() { Mark('f'); }

const char* DiskWaitVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        gSystem = sqlite3_vfs_find(nullptr);
        if (!gSystem) return;
        // Everything else is the system VFS's own, its private data included.
        gVfs = *gSystem;
        gVfs.pNext = nullptr;
        gVfs.zName = "quiver-disk-wait";
        gVfs.xOpen = WrappedOpen;
        if (sqlite3_vfs_register(&gVfs, 0) != SQLITE_OK) gSystem = nullptr;
    });
    return gSystem ? gVfs.zName : nullptr;
}

void TraceDiskWaitsOfThisThread(int fd) { tTraceFd = fd; }

}  // namespace qv
