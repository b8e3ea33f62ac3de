#pragma once
// The game window: an accelerated SDL renderer (vsync off unless asked), falling back to SDL's
// software renderer. Frames are drawn into an off-screen texture and copied to the window on
// Present, so a screenshot taken at any point reads the last whole frame.
#include <memory>
#include <string>

#include "engine/render/sdl_target.hpp"

namespace qv {

struct WindowOptions {
    std::string title = "Quiver";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = false;
    bool resizable = true;
    bool forceSoftware = false;
};

class WindowTarget : public SdlTarget {
public:
    // Null (logged) when no window can be made.
    static std::unique_ptr<WindowTarget> Create(const WindowOptions& options = {});
    ~WindowTarget() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void Play(const DrawList& list, Color clear) override;
    void Present() override;
    bool ReadPixels(PixelImage& out) override;
    const char* kind() const override { return accelerated_ ? "window (accelerated)" : "window (software)"; }

    SDL_Window* window() const { return window_; }
    bool accelerated() const { return accelerated_; }
    void SetVSync(bool on);
    void SetFullscreen(bool on);
    void SetSize(int width, int height);
    // Re-reads the drawable size (after a resize event); also keeps qv::Screen in step.
    void SyncSize();
    // Draws the frame at this size and stretches it over the whole window (0, 0: the frame is
    // the window's drawable). width() and height(), and so qv::Screen, are the frame's; input
    // maps window points onto it. Without a frame texture the frame stays the window's.
    void SetFrameSize(int width, int height);
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }

private:
    WindowTarget() = default;
    void EnsureFrameTexture();
    SDL_Window* window_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    int width_ = 0, height_ = 0;      // the frame drawn
    int outputW_ = 0, outputH_ = 0;   // the window's drawable
    int wantW_ = 0, wantH_ = 0;       // SetFrameSize
    int windowedW_ = 0, windowedH_ = 0;  // the window's size out of full screen
    int frameW_ = 0, frameH_ = 0;     // the frame texture
    bool accelerated_ = false;
    bool useFrameTexture_ = false;
    bool ownsVideo_ = false;
};

}  // namespace qv
