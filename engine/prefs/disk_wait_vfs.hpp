#pragma once
// The profile's connections open their files through a thin SQLite VFS that can trace each
// call a thread makes that may wait for the disk (reads, writes, truncations and flushes). A
// busy disk makes the profile writer wait there however sound the store is; traced beside the
// writer's commits, that wait can be told from the store's own delay.

namespace qv {

// The name to pass to sqlite3_open_v2; registered on first use (the system's default VFS, its
// file calls traceable, everything else unchanged). nullptr (SQLite's default) if it cannot be.
const char* DiskWaitVfs();

// From now on the calling thread's disk calls through DiskWaitVfs() are traced to `fd` (-1: not
// traced): "F <ns>" as one begins and "f <ns>" when it has returned, steady clock.
void TraceDiskWaitsOfThisThread(int fd);

// The same marks around a write of the caller's own (the trace itself), when tracing.
class DiskWaitMark {
public:
    DiskWaitMark();
    ~DiskWaitMark();
    DiskWaitMark(const DiskWaitMark&) = delete;
    DiskWaitMark& operator=(const DiskWaitMark&) = delete;
};

}  // namespace qv
