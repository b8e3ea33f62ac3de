/*
 * Opens an SDL window with a renderer and shows finished draw lists in it. Create hands back
 * either a complete target or null. For each frame, Play measures the window, makes the frame
 * texture fit and draws into it, then Present copies that texture to the window. The member frame_
 * links the steps: while it is null, Play, Present and ReadPixels work on the window itself.
 * SyncSize is the single place that sets the frame and output sizes and passes the frame size on
 * to Screen, so the size-changing methods end up there.
 */
#include "engine/render/window_target.hpp"

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"

namespace qv {

namespace {
// The bounds of a display (the first one when the index is unknown); false when SDL has none.
bool DisplayBounds(int display, SDL_Rect& out) {
    // The result is written only on success, so a caller's rectangle keeps its earlier values on
    // failure. Create relies on this: its centred windowed rectangle stays in use when no display
    // answers.
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &b) != 0 || b.w <= 0 || b.h <= 0) return false;
    out = b;
    return true;
}
}  // namespace

// Each early return destroys the half-built target, and the destructor undoes just what was set up
// by then. That is why every member is set as soon as its resource exists.
std::unique_ptr<WindowTarget> WindowTarget::Create(const WindowOptions& o) {
    std::unique_ptr<WindowTarget> t(new WindowTarget());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Render: no video: ") + SDL_GetError());
        return nullptr;
    }
    // Set only after the subsystem has started, so a failed start is not matched by a quit in the
    // destructor.
    t->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    t->windowedW_ = std::max(1, o.width);
    t->windowedH_ = std::max(1, o.height);
    // A full-screen window is made as large as the display: a bare X server without a window
    // manager leaves a window at the size it was made, whatever full-screen mark it carries.
    SDL_Rect at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, t->windowedW_, t->windowedH_};
    if (o.fullscreen) DisplayBounds(0, at);
    t->window_ = SDL_CreateWindow(o.title.c_str(), at.x, at.y, at.w, at.h, flags);
    if (!t->window_) {
        Log::Error(std::string("Render: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = nullptr;
    if (!o.forceSoftware) {
        // Target-texture support is asked for here because the off-screen frame depends on it.
        Uint32 rf = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        r = SDL_CreateRenderer(t->window_, -1, rf);
        if (!r) Log::Warning(std::string("Render: no accelerated renderer (") + SDL_GetError() + "), using software");
    }
    if (!r) r = SDL_CreateRenderer(t->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        Log::Error(std::string("Render: no renderer for the window: ") + SDL_GetError());
        return nullptr;
    }
    // Asks the renderer what it is instead of trusting the request, since the software fallback
    // may have been taken. The zeroed struct makes a failed query read as software with no name.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    t->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    t->Attach(r);
    // Must come before SyncSize, which honours a fixed frame size only when a frame texture can be
    // used.
    t->useFrameTexture_ = SDL_RenderTargetSupported(r) == SDL_TRUE;
    t->SyncSize();
    Log::Info(std::string("Render: window ") + std::to_string(t->width_) + "x" + std::to_string(t->height_) + " on " +
              (info.name ? info.name : "?") + (t->accelerated_ ? " (accelerated" : " (software") +
              (o.vsync ? ", vsync)" : ", no vsync)"));
    return t;
}

// Teardown runs against the order of creation: an SDL texture belongs to its renderer and the
// renderer to its window, so the texture goes first and the video subsystem last.
WindowTarget::~WindowTarget() {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    Detach();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowTarget::SyncSize() {
    if (!renderer_) return;
    int w = 0, h = 0;
    // The renderer's output size is in pixels, while the fallback is the window size, which can be
    // smaller on a high-density display.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    outputW_ = std::max(1, w);
    outputH_ = std::max(1, h);
    // With a wanted size of 640x360 in a 1280x720 drawable, the frame is 640x360 and the output
    // stays 1280x720. If either wanted side is 0, the frame follows the drawable.
    const bool fixed = wantW_ > 0 && wantH_ > 0 && useFrameTexture_;
    width_ = fixed ? wantW_ : outputW_;
    height_ = fixed ? wantH_ : outputH_;
    // The frame is the screen: input and cameras measure in its pixels.
    Screen::width = width_;
    Screen::height = height_;
}

void WindowTarget::SetFrameSize(int width, int height) {
    wantW_ = std::max(0, width);
    wantH_ = std::max(0, height);
    SyncSize();
}

void WindowTarget::EnsureFrameTexture() {
    if (!useFrameTexture_) return;
    if (frame_ && frameW_ == width_ && frameH_ == height_) return;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!frame_) {
        Log::Warning(std::string("Render: no frame texture (") + SDL_GetError() + "); drawing straight to the window");
        // Stays off from here on, so creation is not retried every frame. SyncSize then drops any
        // fixed size, because drawing straight to the window has no stretching step.
        useFrameTexture_ = false;
        SyncSize();
        return;
    }
    // A frame smaller than the window is stretched over it smoothly.
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    frameW_ = width_;
    frameH_ = height_;
}

void WindowTarget::Play(const DrawList& list, Color clear) {
    if (!renderer_) return;
    SyncSize();
    EnsureFrameTexture();
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    PlayCommands(list, clear);
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
}

void WindowTarget::Present() {
    if (!renderer_) return;
    if (frame_) {
        // The whole drawable, whatever viewport the last resize left the renderer with.
        SDL_RenderSetViewport(renderer_, nullptr);
        // Blending is off for the copy too, so alpha left in the frame cannot mix it with the
        // black behind.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

bool WindowTarget::ReadPixels(PixelImage& out) {
    if (!renderer_) return false;
    // The texture's own size is used because width_ may already have changed through SyncSize,
    // while the texture is remade only at the next Play.
    int w = frame_ ? frameW_ : width_, h = frame_ ? frameH_ : height_;
    out.width = w;
    out.height = h;
    out.argb.resize(static_cast<size_t>(w) * h);
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
    // The last argument is the row length in bytes, at 4 bytes a pixel: 2560 for a frame 640 wide.
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.argb.data(), w * 4);
    if (frame_) SDL_SetRenderTarget(renderer_, nullptr);
    if (rc != 0) {
        Log::Error(std::string("Render: cannot read the frame: ") + SDL_GetError());
        return false;
    }
    return true;
}

void WindowTarget::SetVSync(bool on) {
    if (renderer_ && SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0)
        Log::Warning(std::string("Render: vsync cannot be changed: ") + SDL_GetError());
}

void WindowTarget::SetFullscreen(bool on) {
    if (!window_) return;
    const bool was = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    if (on && !was) {
        // Covers the display itself first, as a window manager would (a bare X server does not).
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        SDL_Rect b{};
        if (DisplayBounds(SDL_GetWindowDisplayIndex(window_), b)) {
            SDL_SetWindowPosition(window_, b.x, b.y);
            SDL_SetWindowSize(window_, b.w, b.h);
        }
    }
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Render: full screen not available: ") + SDL_GetError());
    if (!on && was) {
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SyncSize();
    Screen::fullScreen = on;
}

void WindowTarget::SetSize(int width, int height) {
    if (!window_) return;
    SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
    SyncSize();
}

}  // namespace qv
