#pragma once
// Plays a draw list on an SDL_Renderer: geometry through SDL_RenderGeometry in batches, clip
// rectangles, and text through SDL_ttf with a cache of rendered text textures. Shared by the
// window and the software targets.
#include <SDL2/SDL.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_target.hpp"
#include "engine/render/span_raster.hpp"

namespace qv {

// Rendered text textures by (text, size, bold, wrap width, outline, colour), least recently used
// out first. Alpha is applied when drawing, so a fading text reuses its texture.
class TextTextureCache {
public:
    struct Entry {
        struct Part {
            SDL_Texture* tex = nullptr;
            std::vector<uint32_t> pixels;    // ARGB copy for the span filler (keepPixels)
            int x = 0, y = 0, w = 0, h = 0;  // inked area inside the laid-out box (blank margins cut)
        };
        Part fill, outline;
        int w = 0, h = 0;      // laid-out size of the text in raster pixels
        int ow = 0, oh = 0;    // laid-out size of the outline
        int outlinePx = 0;
        int rasterSize = 0;
        size_t bytes = 0;
        std::list<std::string>::iterator lru;
    };
    explicit TextTextureCache(SDL_Renderer* r) : renderer_(r) {}
    ~TextTextureCache();
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // Null when the text cannot be drawn (no font, empty).
    const Entry* Get(const DrawText& t);
    void Clear();
    size_t size() const { return map_.size(); }
    size_t bytes() const { return bytes_; }
    long misses() const { return misses_; }
    long hits() const { return hits_; }
    size_t maxEntries = 512;
    size_t maxBytes = 48u << 20;
    // Keep a copy of each text's pixels too, for targets that blend text themselves.
    bool keepPixels = false;

private:
    bool Rasterise(const std::string& utf8, int size, bool bold, int outlinePx, int wrapPx, TextAlign align, SDL_Color colour,
                   Entry::Part& part, int& w, int& h);
    void EvictTo(size_t entries, size_t bytes);
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Entry> map_;
    std::list<std::string> lru_;  // most recent first
    size_t bytes_ = 0;
    long misses_ = 0, hits_ = 0;
};

class SdlTarget : public RenderTarget {
public:
    ~SdlTarget() override;
    bool valid() const override { return renderer_ != nullptr; }
    void Play(const DrawList& list, Color clear) override;
    SDL_Renderer* renderer() const { return renderer_; }
    bool softEdges() const override { return !snapVertices_; }
    TextTextureCache* textCache() { return texts_; }

protected:
    // Called with the renderer already drawing into the frame. With `raster` the geometry is
    // filled straight into that frame (software target) and only text goes through SDL.
    void PlayCommands(const DrawList& list, Color clear, SpanRaster* raster = nullptr);
    void Attach(SDL_Renderer* r);
    void Detach();
    SDL_Renderer* renderer_ = nullptr;
    bool snapVertices_ = false;  // a software SDL renderer: whole-pixel vertices

private:
    void FlushGeometry();
    // True when it queued SDL work (the span filler then flushes before filling again).
    bool DrawTextCommand(const DrawText& t, SpanRaster* raster = nullptr);
    bool DrawPictureCommand(const DrawPicture& p);
    // Textures of run-time pictures by picture id; dropped once the picture is gone.
    struct PictureTexture {
        SDL_Texture* tex = nullptr;
        std::weak_ptr<const Picture> picture;
        uint64_t version = 0;
        int w = 0, h = 0;
    };
    std::unordered_map<uint64_t, PictureTexture> pictureTextures_;
    void DropPictureTextures(bool all);
    void ApplyClip();
    TextTextureCache* texts_ = nullptr;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> batch_;
    bool batchOpaque_ = true;
    // Opaque triangles and rectangles are drawn unblended, in batches of their own, only on
    // SDL's software renderer, which fills them faster. A GL driver copies its pipeline state
    // into the frame it queues at every change of it (llvmpipe some 20-35 kB each): a change of
    // blend mode per opaque rectangle and per change of opacity, about a thousand a frame on
    // the main panel, held some 40 MB; blending an opaque colour gives the same pixels.
    bool splitOpaque_ = false;
    std::vector<SDL_Rect> clipStack_;
};

SDL_Color ToSdl(Color c);

}  // namespace qv
