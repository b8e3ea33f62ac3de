#include "engine/audio/audio_clip.hpp"

#include <chrono>
#include <cstdlib>

namespace qv {

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples, bool loop)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), loop_(loop) {
    frames_ = static_cast<int>(samples.size() / static_cast<size_t>(channels_));
    std::promise<std::vector<int16_t>> ready;
    ready.set_value(std::move(samples));
    samples_ = ready.get_future().share();
}

AudioClip::AudioClip(std::string name, int channels, int frames, bool loop,
                     std::shared_future<std::vector<int16_t>> pending)
    : name_(std::move(name)), channels_(channels == 2 ? 2 : 1), frames_(frames), loop_(loop),
      samples_(std::move(pending)) {}

const std::vector<int16_t>& AudioClip::samples() const { return samples_.get(); }

bool AudioClip::ready() const {
    return samples_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

int AudioClip::Peak() const {
    int peak = 0;
    for (int16_t s : samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

}  // namespace qv
