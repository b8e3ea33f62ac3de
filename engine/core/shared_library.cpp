#include "engine/core/shared_library.hpp"

#include <dlfcn.h>

#include "engine/core/log.hpp"

namespace qv {

SharedLibrary::SharedLibrary(std::string soname, std::string what) : soname_(std::move(soname)), what_(std::move(what)) {}

SharedLibrary::~SharedLibrary() = default;

bool SharedLibrary::Open() {
    std::call_once(once_, [this] {
        // Symbols stay local: nothing else in the process binds to them by accident.
        handle_ = dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            Log::Error(what_ + " unavailable: " + soname_ + " could not be opened (" + (why ? why : "unknown reason") + ")");
        }
    });
    return handle_ != nullptr;
}

void* SharedLibrary::Symbol(const char* name) {
    if (!Open()) return nullptr;
    dlerror();
    void* p = dlsym(handle_, name);
    if (!p) Log::Error(what_ + " unavailable: " + soname_ + " has no " + name);
    return p;
}

bool SharedLibrary::IsMapped(const std::string& soname) {
    // RTLD_NOLOAD finds a library already in the process without loading it.
    void* h = dlopen(soname.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

}  // namespace qv
