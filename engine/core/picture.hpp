#pragma once
// A picture made at run time (a downloaded icon, a video frame): 8-bit RGBA pixels, rows top to
// bottom. Draw lists refer to it by shared pointer; a render target keeps one texture per picture
// and uploads the pixels again when `version` changes.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class Picture {
public:
    Picture(int width, int height) : width_(width), height_(height), id_(NextId()) {
        rgba_.assign(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4, 0);
    }
    static std::shared_ptr<Picture> FromRgba(int width, int height, std::vector<uint8_t> rgba) {
        auto p = std::make_shared<Picture>(0, 0);
        p->width_ = width;
        p->height_ = height;
        p->rgba_ = std::move(rgba);
        return p;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0 || rgba_.size() < static_cast<size_t>(width_) * height_ * 4; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    // Replaces the pixels (same size or a new one) and marks the picture changed.
    void Set(int width, int height, const uint8_t* rgba) {
        width_ = width;
        height_ = height;
        rgba_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
        ++version_;
    }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

private:
    static uint64_t NextId() {
        static std::atomic<uint64_t> next{1};
        return next++;
    }
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rgba_;
    uint64_t id_ = 0;
    uint64_t version_ = 1;
};

}  // namespace qv
