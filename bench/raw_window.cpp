// The floor beside the game's window: a bare SDL program that opens a window of the game's size
// with the renderer the game asks for, and draws a frame of filled triangles and a few text-sized
// textures each displayed frame. Prints its start-up (main() to the first frame shown) and peak
// resident memory as JSON, so the bench script can set the game's figures beside them:
//   bench_raw_window [--frames N] [--width W --height H]
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    int frames = 120, width = 1280, height = 720;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--width")) width = std::max(1, std::atoi(argv[i + 1]));
        if (!std::strcmp(argv[i], "--height")) height = std::max(1, std::atoi(argv[i + 1]));
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "raw window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("raw", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (!r && w) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        std::fprintf(stderr, "raw window: %s\n", SDL_GetError());
        return 1;
    }
    // A few small textures, as text labels are.
    std::vector<SDL_Texture*> labels;
    for (int i = 0; i < 24; ++i) {
        SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 160, 40);
        std::vector<Uint32> px(160 * 40, 0xFFFFFFFFu - static_cast<Uint32>(i) * 0x0A0A0Au);
        SDL_UpdateTexture(t, nullptr, px.data(), 160 * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        labels.push_back(t);
    }
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    double startupMs = 0;
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        verts.clear();
        idx.clear();
        // About two thousand triangles over the whole frame: shapes, limbs, particles.
        for (int i = 0; i < 2000; ++i) {
            float cx = static_cast<float>((i * 97 + f * 3) % width), cy = static_cast<float>((i * 53) % height);
            float a = static_cast<float>(i) * 0.37f + static_cast<float>(f) * 0.05f;
            SDL_Color c{static_cast<Uint8>(i * 7), static_cast<Uint8>(i * 13), static_cast<Uint8>(i * 29), 220};
            int base = static_cast<int>(verts.size());
            for (int k = 0; k < 3; ++k) {
                float t = a + static_cast<float>(k) * 2.094f;
                verts.push_back({{cx + 14.f * std::cos(t), cy + 14.f * std::sin(t)}, c, {0, 0}});
                idx.push_back(base + k);
            }
        }
        SDL_SetRenderDrawColor(r, 59, 123, 214, 255);
        SDL_RenderClear(r);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
        for (size_t i = 0; i < labels.size(); ++i) {
            SDL_Rect dst{static_cast<int>(i % 6) * 200 + 20, static_cast<int>(i / 6) * 150 + 40, 160, 40};
            SDL_RenderCopy(r, labels[i], nullptr, &dst);
        }
        SDL_RenderPresent(r);
        if (f == 0) startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        SDL_Delay(16);
    }
    std::printf("{\"startup_ms\": %.3f, \"peak_rss_kb\": %ld, \"frames\": %d}\n", startupMs, PeakRssKb(), frames);
    for (SDL_Texture* t : labels) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
