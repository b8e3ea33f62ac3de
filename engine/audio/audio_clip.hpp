#pragma once
// A sound in memory: 16-bit PCM at 44100 Hz, mono or stereo (interleaved L R).
// Clips are immutable once made and shared by pointer; long clips may be made in the background
// and are finished on first use of their samples (their length is known at once); tunes are
// read in a loop a block at a time, made as they are read.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// A clip's samples read from its start a block at a time (the sound device is fed this way
// while a clip plays in a loop, so the clip is never converted whole).
class ClipReader {
public:
    virtual ~ClipReader() = default;
    // Writes up to `frames` sample frames (interleaved, the clip's channels) and returns how many;
    // 0 once a clip read without looping has ended. A looping reader starts again at the end.
    virtual int Read(int16_t* out, int frames) = 0;
};

// Makes readers of a looping clip without its samples held whole (synthesised music is made a
// block at a time while it plays).
class LoopSource {
public:
    virtual ~LoopSource() = default;
    virtual std::unique_ptr<ClipReader> OpenLoop() const = 0;
};

class AudioClip {
public:
    static constexpr int kFrequency = 44100;

    // A clip from ready samples. `channels` is 1 or 2; `samples` holds frames × channels values.
    AudioClip(std::string name, int channels, std::vector<int16_t> samples, bool loop = false);
    // A clip whose samples are still being made (frames × channels values when ready).
    AudioClip(std::string name, int channels, int frames, bool loop,
              std::shared_future<std::vector<int16_t>> pending);
    // A clip read in a loop through `loopSource`; its samples (`pending`, usually deferred) are
    // made only if something asks for them whole.
    AudioClip(std::string name, int channels, int frames, bool loop, std::shared_future<std::vector<int16_t>> pending,
              std::shared_ptr<const LoopSource> loopSource);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kFrequency; }
    // Sample frames (one value per channel each).
    int frames() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(frames_) / kFrequency; }
    // Authored as a loop (music): a source playing it repeats it until stopped.
    bool loop() const { return loop_; }

    // Interleaved samples; waits for a clip still being made.
    const std::vector<int16_t>& samples() const;
    bool ready() const;
    // A reader from the clip's first sample (the clip must outlive it); waits for a clip still
    // being made. A looping reader of a clip with a loop source never needs the samples whole.
    std::unique_ptr<ClipReader> OpenReader(bool loop) const;
    // Largest absolute sample value (0 = silent); handy for checks of authored recipes.
    int Peak() const;

private:
    std::string name_;
    int channels_ = 1;
    int frames_ = 0;
    bool loop_ = false;
    std::shared_future<std::vector<int16_t>> samples_;
    std::shared_ptr<const LoopSource> loopSource_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace qv
