#pragma once
// A shared library opened on first use (dlopen) instead of at process start. Sound, picture
// decoding and web requests pull in dozens of libraries between them that a headless run seldom
// or never needs; mapping and relocating them took a large part of every start. A module that
// opens one keeps a table of the few functions it calls, bound once, and treats a library that
// will not open as the feature being unavailable (with one log line), never as a crash.
#include <mutex>
#include <string>

namespace qv {

class SharedLibrary {
public:
    // `soname` as the dynamic loader looks it up ("libcurl.so.4"); `what` names it in the log.
    SharedLibrary(std::string soname, std::string what);
    ~SharedLibrary();  // the library stays mapped: its code may still be running on another thread
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library once (safe from any thread); false, logged once, when it cannot be opened.
    bool Open();
    bool opened() const { return handle_ != nullptr; }
    const std::string& soname() const { return soname_; }

    // Binds `fn` to the library's function `name`; false, logged, when the library lacks it.
    template <class F>
    bool Bind(F& fn, const char* name) {
        fn = reinterpret_cast<F>(Symbol(name));
        return fn != nullptr;
    }

    // Whether the library is mapped in this process now (opened by anyone, or linked in).
    static bool IsMapped(const std::string& soname);

private:
    void* Symbol(const char* name);

    std::string soname_, what_;
    std::once_flag once_;
    void* handle_ = nullptr;
};

}  // namespace qv
