// Sound recipes (content/sounds/*.json): read and synthesised.
#include "engine/audio/audio_clip_library.hpp"
#include "engine/core/json_read.hpp"
#include "fuzz_target.hpp"

// Parses the bytes as JSON, loads an accepted document into a fresh clip library and has it finish
// every clip.
QUIVER_FUZZ_TARGET(sounds) {
    auto doc = qv::JsonRead::Parse(fuzz::Text(data, size), "fuzz");
    if (!doc) return 0;
    qv::AudioClipLibrary lib;
    lib.LoadJson(*doc, "fuzz");
    lib.FinishAll();
    return 0;
}
