#pragma once
// How a share takes a picture of the game: the app sets captureFrame to write the frame it drew
// last (the whole screen at its pixel size, with whatever panel is open) as a PNG at a path,
// replacing any file there. Shares call it after the frame has been drawn completely.
#include <functional>
#include <string>

struct FrameCapture {
    static inline std::function<bool(const std::string& path)> captureFrame;

    static constexpr const char* kSharedImageName = "shared img.png";
    // "shared img.png" in Application::temporaryCachePath; empty when there is no cache folder.
    static std::string SharedImagePath();
    // Writes the drawn frame to the shared image and gives its path; false (logged) without a
    // hook or a cache folder, or when the capture fails.
    static bool CaptureSharedImage(std::string& path);
};
