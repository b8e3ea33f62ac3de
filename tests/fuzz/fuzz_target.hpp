#pragma once
// One fuzz target: a function of the bytes of one input that must return without a crash, a
// sanitizer report or an exception, whatever the bytes.
//
// Built with QUIVER_LIBFUZZER (./test.sh --fuzz) each target is a libFuzzer program of its own.
// Otherwise the targets register by name and the normal suite replays every input kept under
// tests/fuzz/<name>/ (the seeds and every crash ever found) through them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"

namespace fuzz {

using TargetFn = int (*)(const uint8_t*, size_t);
bool Register(const char* name, TargetFn fn);

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The game logs every fault in the input: a fuzz run keeps the lines in memory only.
inline void Quiet() {
    static const bool once = [] {
        qv::Log::SetEcho(false);
        return true;
    }();
    (void)once;
}

// One input: the body, then the log's lines of it are dropped (the fuzzer counts memory kept
// across an input as a leak to hunt, which would slow every run).
inline int Run(int (*body)(const uint8_t*, size_t), const uint8_t* data, size_t size) {
    Quiet();
    const int r = body(data, size);
    qv::Log::Clear();
    return r;
}

}  // namespace fuzz

#ifdef QUIVER_LIBFUZZER
#define QUIVER_FUZZ_TARGET(name)                                                                  \
    static int name##_body(const uint8_t* data, size_t size);                                     \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {                      \
        return fuzz::Run(name##_body, data, size);                                                \
    }                                                                                             \
    static int name##_body(const uint8_t* data, size_t size)
#else
#define QUIVER_FUZZ_TARGET(name)                                                                  \
    static int name##_body(const uint8_t* data, size_t size);                                     \
    static int name##_fuzz(const uint8_t* data, size_t size) { return fuzz::Run(name##_body, data, size); } \
    [[maybe_unused]] static const bool name##_registered = fuzz::Register(#name, name##_fuzz);   \
    static int name##_body(const uint8_t* data, size_t size)
#endif
