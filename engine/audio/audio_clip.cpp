/*
 * Holds a clip's samples behind a shared future, so ready, background and deferred samples are all
 * reached the same way. Whoever calls samples() waits for them or, if deferred, makes them on its
 * own thread. OpenReader hands out block readers, each with its own position, over either those
 * samples or a loop source.
 */
#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace qv {

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples, bool loop)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), loop_(loop) {
    // Whole frames only: 7 stereo values count as 3 frames.
    frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels_));
    std::promise<std::vector<int16_t>> ready;
    ready.set_value(std::move(samples));
    samples_ = ready.get_future().share();
}

AudioClip::AudioClip(std::string name, int channels, int frames, bool loop,
                     std::shared_future<std::vector<int16_t>> pending)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(frames), loop_(loop),
      samples_(std::move(pending)) {}

AudioClip::AudioClip(std::string name, int channels, int frames, bool loop,
                     std::shared_future<std::vector<int16_t>> pending, std::shared_ptr<const LoopSource> loopSource)
    : AudioClip(std::move(name), channels, frames, loop, std::move(pending)) {
    loopSource_ = std::move(loopSource);
}

const std::vector<int16_t>& AudioClip::samples() const { return samples_.get(); }

bool AudioClip::ready() const {
    // A deferred future reports neither ready nor timeout, so this stays false until something has
    // asked for the samples.
    return samples_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

namespace {

// Keeps a reference to the clip's samples, not a copy, hence the need for the clip to outlive it.
class SampleReader final : public ClipReader {
public:
    SampleReader(const std::vector<int16_t>& samples, int channels, bool loop)
        : samples_(samples), channels_(static_cast<size_t>(channels)), loop_(loop) {}
    int Read(int16_t* out, int frames) override {
        const size_t total = samples_.size() / channels_;
        int done = 0;
        // The test on `total` keeps an empty looping clip from spinning forever. With 100 frames,
        // position 90 and 30 wanted, the first pass copies 10 and the second wraps and copies 20.
        while (done < frames && total > 0) {
            if (next_ == total) {
                if (!loop_) break;
                next_ = 0;
            }
            const size_t n = std::min(total - next_, static_cast<size_t>(frames - done));
            std::copy_n(samples_.data() + next_ * channels_, n * channels_, out + static_cast<size_t>(done) * channels_);
            next_ += n;
            done += static_cast<int>(n);
        }
        return done;
    }

private:
    const std::vector<int16_t>& samples_;
    size_t channels_;
    bool loop_;
    size_t next_ = 0;
};

}  // namespace

std::unique_ptr<ClipReader> AudioClip::OpenReader(bool loop) const {
    if (loop && loopSource_) return loopSource_->OpenLoop();
    return std::make_unique<SampleReader>(samples(), channels_, loop);
}

int AudioClip::Peak() const {
    // Widened to int first, since -32768 has no positive counterpart in 16 bits.
    int peak = 0;
    for (int16_t s : samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

}  // namespace qv
