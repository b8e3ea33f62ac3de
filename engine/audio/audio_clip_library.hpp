#pragma once
// All the game's clips by name, synthesised from the recipes in content/sounds/ at start.
// Short effects are made at once; clips longer than two seconds are made on worker threads
// started at load: their length is known at once, and a clip still in the making is finished on
// first use of its samples (a silent run never needs them). Music ("loop": true) is never held
// whole: it is made a block at a time while it plays, after the tails that ring past its end
// were made ahead on a worker.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.hpp"

namespace qv {

class AudioClipLibrary {
public:
    // Every recipe of a .json file, or of every .json file of a folder (in name order).
    // A file that cannot be read and a recipe that cannot be used are logged and skipped.
    // Returns the number of clips added. A name seen again replaces the earlier clip (logged).
    int Load(const std::string& fileOrFolder);
    // The recipes of one parsed document; `source` names it in log lines.
    int LoadJson(const nlohmann::json& document, const std::string& source);
    void Add(AudioClipPtr clip);

    // Null (with one log line per missing name) when unknown.
    AudioClipPtr Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    std::vector<std::string> Names() const;
    size_t size() const { return clips_.size(); }
    void Clear();
    // Waits until every clip's samples are made (benchmarks, tests, before opening a device).
    void FinishAll() const;

    // The game's shared library.
    static AudioClipLibrary& Shared();

    static constexpr float kMakeInBackgroundAbove = 2.f;  // seconds

private:
    std::map<std::string, AudioClipPtr, std::less<>> clips_;
    mutable std::vector<std::string> reportedMissing_;
};

}  // namespace qv
