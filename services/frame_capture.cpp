/*
 * Puts the drawn frame into the cache folder for a share; path is filled in before the hook is
 * checked, so only a true result means that a picture was written there.
 */
#include "services/frame_capture.hpp"

#include <filesystem>
#include <system_error>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

std::string FrameCapture::SharedImagePath() {
    const std::string& folder = qv::Application::temporaryCachePath;
    if (folder.empty()) return {};
    return (std::filesystem::path(folder) / kSharedImageName).string();
}

bool FrameCapture::CaptureSharedImage(std::string& path) {
    path = SharedImagePath();
    if (path.empty()) {
        qv::Log::Warning("share: no cache folder for the screenshot; nothing is shared");
        return false;
    }
    if (!captureFrame) {
        qv::Log::Warning("share: this run cannot capture its frame; nothing is shared");
        return false;
    }
    std::error_code ec;
    // With an error code the call does not throw; the code goes unread, since the capture's own
    // result decides.
    std::filesystem::create_directories(qv::Application::temporaryCachePath, ec);
    if (!captureFrame(path)) {
        qv::Log::Warning("share: the screenshot could not be written to " + path);
        return false;
    }
    return true;
}
