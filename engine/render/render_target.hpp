#pragma once
// Where a frame's draw list is played: a window or an off-screen software surface.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/draw_list.hpp"

namespace qv {

// A frame read back from a target: ARGB8888, rows top to bottom.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    struct Rgba {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Rgba&) const = default;
    };
    Rgba At(int x, int y) const;
};

class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool valid() const = 0;
    // Clears to `clear` and draws the whole list; the frame is complete when this returns.
    virtual void Play(const DrawList& list, Color clear) = 0;
    // Shows the frame (window); nothing off-screen.
    virtual void Present() {}
    // The last drawn frame.
    virtual bool ReadPixels(PixelImage& out) = 0;
    // The last drawn frame as a PNG. Written beside the path and renamed, so a reader never
    // sees half a file. False (logged) on failure.
    bool Screenshot(const std::string& path);
    virtual const char* kind() const = 0;
    // Whether shapes get their one-pixel soft edge here. Not on SDL's software renderer, which
    // works on whole pixels: a fringe snapped onto its shape would blend twice.
    virtual bool softEdges() const { return true; }
};

}  // namespace qv
