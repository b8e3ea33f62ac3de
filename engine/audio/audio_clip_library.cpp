/*
 * Reads sound recipes from JSON and keeps the resulting clips by name. Load gathers the files and
 * passes each parsed document to LoadJson, which picks one of three ways to make a clip: looped,
 * in the background or at once. Add stores it under its own name, where Get finds it. Faulty files
 * and recipes are logged and passed over, so the rest still load.
 */
#include "engine/audio/audio_clip_library.hpp"

#include "engine/audio/audio_system.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "engine/audio/clip_recipe.hpp"
#include "engine/audio/synthesiser.hpp"
#include "engine/core/json_read.hpp"
#include "engine/core/log.hpp"

namespace qv {

namespace fs = std::filesystem;

int AudioClipLibrary::Load(const std::string& fileOrFolder) {
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_directory(fileOrFolder, ec)) {
        for (auto& entry : fs::directory_iterator(fileOrFolder, ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory order is unspecified. Sorting makes it predictable which file wins when two
        // define the same clip name, as the later one replaces the earlier.
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(fileOrFolder, ec)) {
        files.emplace_back(fileOrFolder);
    } else {
        Log::Error("Sounds: no recipe file or folder at " + fileOrFolder);
        return 0;
    }
    int added = 0;
    for (auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error("Sounds: cannot read " + path.string());
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be read is one line, and its recipes are skipped.
        std::optional<nlohmann::json> doc = JsonRead::Parse(text.str(), "Sounds: " + path.string());
        if (!doc) continue;
        added += LoadJson(*doc, path.filename().string());
    }
    return added;
}

// Accepts a bare array, an object with a "clips" list, or one recipe as an object, which is
// wrapped in an array so the loop below serves all three.
int AudioClipLibrary::LoadJson(const nlohmann::json& document, const std::string& source) {
    const nlohmann::json* list = &document;
    // Declared out here because `list` may point at it until the end of the function.
    nlohmann::json single;
    if (document.is_object()) {
        if (auto it = document.find("clips"); it != document.end()) {
            list = &*it;
        } else {
            single = nlohmann::json::array({document});
            list = &single;
        }
    }
    if (!list->is_array()) {
        Log::Error("Sounds: " + source + " holds no list of clips");
        return 0;
    }
    int added = 0;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        std::string error;
        auto recipe = ParseClipRecipe(entry, &error);
        if (!recipe) {
            std::string label;
            if (entry.is_object() && entry.contains("name") && entry["name"].is_string()) {
                label.append("'").append(entry["name"].get<std::string>()).append("'");
            } else {
                // Unnamed recipes are reported by position counted from 1, so the first is #1.
                label.append("#").append(std::to_string(i + 1));
            }
            Log::Error("Sound recipe " + label + " in " + source + " skipped: " + error);
            continue;
        }
        AudioClipPtr clip;
        // Without a device nobody hears a clip: it is made only if someone asks for its samples.
        const bool silent = AudioSystem::initialised() && !AudioSystem::hasDevice();
        if (recipe->loop) {
            // A tune is made a block at a time while it plays; only the tails that ring past its
            // end are made ahead, on a worker. Its samples whole are made only if asked for.
            auto whole = std::async(std::launch::deferred, [r = *recipe] { return SynthesiseSamples(r); }).share();
            clip = std::make_shared<AudioClip>(recipe->name, recipe->stereo ? 2 : 1, ClipFrames(*recipe), true,
                                               std::move(whole),
                                               MakeLoopSource(*recipe, silent ? std::launch::deferred : std::launch::async));
        } else if (silent || ClipLength(*recipe) > kMakeInBackgroundAbove) {
            // Music and jingles are seconds of samples: made on a worker so start-up does not
            // wait for them (a device waits on first play if needed).
            int frames = ClipFrames(*recipe);
            const auto policy = silent ? std::launch::deferred : std::launch::async;
            auto pending = std::async(policy, [r = *recipe] { return SynthesiseSamples(r); }).share();
            clip = std::make_shared<AudioClip>(recipe->name, recipe->stereo ? 2 : 1, frames, recipe->loop,
                                               std::move(pending));
        } else {
            clip = Synthesise(*recipe);
        }
        // Has to be asked before Add, which overwrites without a word.
        if (Has(recipe->name)) Log::Warning("Sounds: clip '" + recipe->name + "' in " + source + " replaces an earlier one");
        Add(std::move(clip));
        ++added;
    }
    return added;
}

// A null clip is ignored. Replacing a name leaves the old clip alive for anyone still holding its
// pointer.
void AudioClipLibrary::Add(AudioClipPtr clip) {
    if (!clip) return;
    std::string name = clip->name();
    clips_[name] = std::move(clip);
}

AudioClipPtr AudioClipLibrary::Get(std::string_view name) const {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    // Remembers names already reported, so a sound requested every frame does not flood the log.
    if (std::find(reportedMissing_.begin(), reportedMissing_.end(), name) == reportedMissing_.end()) {
        reportedMissing_.emplace_back(name);
        Log::Error("Sounds: no clip named '" + std::string(name) + "'");
    }
    return nullptr;
}

bool AudioClipLibrary::Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

// Forgetting the reported names means a clip still missing after a reload is logged again.
// Releasing the last reference to samples that std::async is still making on a worker blocks until
// that worker is done.
void AudioClipLibrary::Clear() {
    clips_.clear();
    reportedMissing_.clear();
}

// Deferred samples are made here, one clip after another on the calling thread. That includes the
// whole samples of looping tunes, which playing them in a loop does not need.
void AudioClipLibrary::FinishAll() const {
    for (auto& [name, clip] : clips_) clip->samples();
}

AudioClipLibrary& AudioClipLibrary::Shared() {
    static AudioClipLibrary library;
    return library;
}

}  // namespace qv
