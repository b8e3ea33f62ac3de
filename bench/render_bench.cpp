// Frame cost of drawing a match-sized scene to the 1280x720 software target: 500 active nodes,
// 200 shape renderers and 50 texts. Goal: 4 ms median for the whole frame (gather, sort,
// tessellate, rasterise, text).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/font_library.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/software_target.hpp"
#include "engine/render/text_renderer.hpp"

using namespace qv;

namespace {

// Builds the scene: a sky, ground and clouds, ten stick fighters with bows, coins, effects and
// floating texts; empty transform nodes make up the 500.
void BuildScene(Scene& scene) {
    Node* camNode = scene.CreateNode("Main Camera");
    camNode->SetLocalPosition({0, 0, -10});
    camNode->AddComponent<Camera>()->orthographicSize = 10.f;
    // These counters are raised by hand beside each CreateNode and each shape renderer, because
    // the fill loops below stop on them. A node added without its ++ would push the scene past
    // 500.
    int nodes = 1, shapes = 0, texts = 0;

    Node* bg = scene.CreateNode("Background");
    auto* sky = bg->AddComponent<ShapeRenderer>();
    sky->sortingLayer = "Background";
    sky->Add(ShapePrimitive::MakeRect({0, 2}, {40, 16}, Color::White()).Gradient(Color::FromHex("#3a7bd5"), Color::FromHex("#bfe3ff")));
    sky->Add(ShapePrimitive::MakeRect({0, -8}, {40, 4}, Color::FromHex("#4c9a3f")));
    ++nodes;
    ++shapes;

    for (int c = 0; c < 6; ++c) {  // clouds
        Node* n = scene.CreateNode("Cloud");
        n->SetLocalPosition({-15.f + c * 6.f, 5.f + (c % 3), 1});
        auto* s = n->AddComponent<ShapeRenderer>();
        s->sortingLayer = "Background";
        s->AddEllipse({0, 0}, {4.2f, 1.6f}, Color::FromHex("#ffffffee"));
        s->AddCircle({-0.9f, 0.45f}, 0.9f, Color::FromHex("#ffffffee"));
        s->AddCircle({0.6f, 0.6f}, 1.1f, Color::FromHex("#ffffffee"));
        ++nodes;
        ++shapes;
    }

    const Color ink = Color::FromHex("#1b1b1b");
    for (int f = 0; f < 10; ++f) {  // fighters: 16 nodes, 12 limb shapes, a bow
        Node* fighter = scene.CreateNode("Fighter");
        fighter->SetLocalPosition({-14.f + f * 3.1f, -3.5f + (f % 2) * 1.5f, 0});
        if (f % 2) fighter->SetLocalScale({-1, 1, 1});
        ++nodes;
        Node* body = scene.CreateNode("Body", fighter);
        ++nodes;
        // Hangs one capsule on its own node under the body and keeps both counters in step. The
        // angle depends on the fighter alone, (f * 37) % 20 - 10, so f = 1 gives 7 degrees and f =
        // 3 gives 1. All limbs of a fighter turn by the same angle about the same origin, which
        // keeps shared end points such as the elbow at {0.6, 0.6} joined.
        auto limb = [&](const char* name, Vec2 a, Vec2 b, float w) {
            Node* n = scene.CreateNode(name, body);
            n->SetLocalRotation(static_cast<float>((f * 37) % 20 - 10));
            n->AddComponent<ShapeRenderer>()->AddCapsule(a, b, w, ink);
            ++nodes;
            ++shapes;
        };
        Node* head = scene.CreateNode("Head", body);
        head->SetLocalPosition({0, 1.9f, 0});
        head->AddComponent<ShapeRenderer>()->AddCircle({0, 0}, 0.5f, ink);
        ++nodes;
        ++shapes;
        limb("Torso", {0, 1.3f}, {0, -0.2f}, 0.26f);
        limb("R_ArmUpper", {0, 1.1f}, {0.6f, 0.6f}, 0.2f);
        limb("R_ArmLower", {0.6f, 0.6f}, {1.2f, 0.8f}, 0.2f);
        limb("L_ArmUpper", {0, 1.1f}, {0.6f, 1.2f}, 0.2f);
        limb("L_ArmLower", {0.6f, 1.2f}, {1.1f, 1.0f}, 0.2f);
        limb("R_LegUpper", {0, -0.2f}, {0.35f, -0.9f}, 0.22f);
        limb("R_LegLower", {0.35f, -0.9f}, {0.5f, -1.6f}, 0.22f);
        limb("L_LegUpper", {0, -0.2f}, {-0.35f, -0.9f}, 0.22f);
        limb("L_LegLower", {-0.35f, -0.9f}, {-0.5f, -1.6f}, 0.22f);
        limb("R_Foot", {0.5f, -1.6f}, {0.75f, -1.6f}, 0.18f);
        limb("L_Foot", {-0.5f, -1.6f}, {-0.25f, -1.6f}, 0.18f);
        Node* bow = scene.CreateNode("Bow", body);
        bow->SetLocalPosition({1.2f, 0.8f, 0});
        auto* bs = bow->AddComponent<ShapeRenderer>();
        bs->AddArc({-0.6f, 0}, 1.f, -60, 120, 0.12f, Color::FromHex("#8b5a2b"));
        bs->AddCapsule({-0.1f, 0.86f}, {-0.1f, -0.86f}, 0.03f, Color::FromHex("#eeeeee"));
        ++nodes;
        ++shapes;
        Node* bar = scene.CreateNode("HealthBar", fighter);
        bar->SetLocalPosition({0, -2.4f, 0});
        auto* hb = bar->AddComponent<ShapeRenderer>();
        hb->AddRoundedRect({0, 0}, {2.f, 0.3f}, 0.1f, Color::FromHex("#222222"));
        hb->AddRect({-0.2f, 0}, {1.5f, 0.2f}, Color::FromHex("#e63946"));
        ++nodes;
        ++shapes;
    }

    // Background, clouds and fighters have made 1 + 6 + 10 * 13 = 137 shape renderers by now, so
    // this loop adds 63. Adding limbs above shortens the loop and leaves the total at 200, as long
    // as the count has not already passed it.
    for (int i = 0; shapes < 200; ++i) {  // coins, sparks, stars and pieces of effects
        Node* n = scene.CreateNode("Effect");
        // Fixed multipliers scatter the effects the same way on each run, with x in -16 to 15.9
        // and y in -8 to 8.9. For i = 7, 371 % 320 = 51 gives x = -10.9 and 217 % 170 = 47 gives y
        // = -3.3.
        n->SetLocalPosition({-16.f + (i * 53 % 320) / 10.f, -8.f + (i * 31 % 170) / 10.f, 0});
        n->SetLocalRotation(static_cast<float>(i * 17 % 360));
        auto* s = n->AddComponent<ShapeRenderer>();
        switch (i % 4) {
            case 0: s->AddCircle({0, 0}, 0.3f, Color::FromHex("#ffd166")); break;
            case 1: s->AddStar({0, 0}, 0.5f, 0.22f, 5, Color::FromHex("#ef476f")); break;
            case 2: s->AddRect({0, 0}, {0.6f, 0.4f}, Color::FromHex("#06d6a0c0")); break;
            default: s->AddPolygon({{0, 0}, {0.8f, 0}, {0.5f, 0.4f}, {0.8f, 0.9f}, {0, 0.7f}}, Color::FromHex("#118ab2")); break;
        }
        ++nodes;
        ++shapes;
    }

    const char* words[] = {"-15", "-30", "HEADSHOT!", "Level 12", "+25", "Привет", "Größe", "x2"};
    for (int t = 0; t < 50; ++t) {
        Node* n = scene.CreateNode("Text");
        n->SetLocalPosition({-15.f + (t % 10) * 3.3f, -7.f + (t / 10) * 3.f, 0});
        auto* tr = n->AddComponent<TextRenderer>();
        tr->text = words[t % 8];
        tr->fontSize = 0.8f;
        // Words repeat every 8 texts and weight every 2, so a given word is always bold or always
        // regular, while the outline falls on every third text, 17 of the 50.
        tr->bold = t % 2 == 0;
        tr->outlineColor = t % 3 == 0 ? Color(0, 0, 0, 0.8f) : Color::Clear();
        tr->sortingLayer = "UI";
        ++nodes;
        ++texts;
    }

    Node* holder = scene.CreateNode("Pool");
    ++nodes;
    // The count stands at 272 here (camera, background, 6 clouds, 150 nodes in fighters, 63
    // effects, 50 texts and the pool), so 228 anchors follow. They carry no renderer and only
    // enlarge the scene graph.
    while (nodes < 500) {  // empty transforms: anchors, pivots, pooled parents
        scene.CreateNode("Anchor", holder);
        ++nodes;
    }
}

struct Fixture {
    Fixture() {
        // The dummy driver needs no display, and the final 1 replaces a value already in the
        // environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Time::Reset();
        BuildScene(scene);
        renderer.Render(scene, target);  // warm the text cache
    }
    Scene scene;
    SoftwareTarget target{1280, 720};
    Renderer renderer;
};

Fixture& Shared() {
    // Built on the first call and kept to the end of the process, so the library's repeated calls
    // of a benchmark function do not rebuild the scene. What one benchmark changes in it, the next
    // one sees.
    static Fixture f;
    return f;
}

// Sorts the caller's samples in place, so their time order is lost. An even count yields the upper
// of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RenderFrameSoftware(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<double> ms;
    // Room for 4096 samples up front keeps vector growth out of the library's own timing, which
    // covers the whole loop body. The samples behind the median end before push_back runs.
    ms.reserve(4096);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.renderer.Render(f.scene, f.target);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["renderables"] = f.renderer.lastRenderableCount();
    state.counters["triangles"] = f.renderer.drawList().triangleCount();
    state.counters["live_nodes"] = f.scene.liveNodeCount();
}
BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same frame with SDL_RenderGeometry filling the triangles (the window's path), for
// comparison with the span filler the software target uses.
void BM_RenderFrameSdlGeometry(benchmark::State& state) {
    Fixture& f = Shared();
    // The target is shared, so the switch has to be put back after the loop, or later benchmarks
    // would time this path too.
    f.target.useSdlGeometry = true;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.renderer.Render(f.scene, f.target);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    f.target.useSdlGeometry = false;
    state.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_RenderFrameSdlGeometry)->Unit(benchmark::kMillisecond);

// The CPU half alone: gather, sort and tessellate into the draw list.
void BM_BuildDrawList(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(&f.renderer.Build(f.scene, 1280, 720));
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// The rasterising half alone: play an already built list.
void BM_PlayDrawList(benchmark::State& state) {
    Fixture& f = Shared();
    // Built once outside the loop, so only Play is timed. Nothing may call Build or Render on the
    // shared renderer while this reference is in use.
    const DrawList& list = f.renderer.Build(f.scene, 1280, 720);
    for (auto _ : state) f.target.Play(list, f.renderer.clearColor());
}
BENCHMARK(BM_PlayDrawList)->Unit(benchmark::kMillisecond);

// The renderer beside its floor, timed in turns in one run: the whole frame as the game draws it
// headless (gather, sort, tessellate, fill, text) and raw SDL drawing the same draw list on a
// software renderer of the same size: one SDL_RenderGeometry call with every triangle already
// in SDL's vertex format and one copy per text from textures made beforehand. "ratio" is the
// renderer's median over the floor's.
struct RawFloor {
    explicit RawFloor(const DrawList& list) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        // Converting here keeps the work out of Draw and so out of the floor's time. Colours in 0
        // to 1 become bytes by truncation: 0.5 gives 127 and 1 gives 255.
        for (const DrawVertex& v : list.vertices())
            verts.push_back({{v.pos.x, v.pos.y},
                             {static_cast<Uint8>(v.color.r * 255.f), static_cast<Uint8>(v.color.g * 255.f),
                              static_cast<Uint8>(v.color.b * 255.f), static_cast<Uint8>(v.color.a * 255.f)},
                             {0, 0}});
        idx = list.indices();
        for (const DrawText& t : list.texts()) {
            TTF_Font* font = FontLibrary::Get(TextRasterSize(t.sizePx), t.bold);
            // Glyphs are drawn white, without the text's own colour or outline. A text whose font
            // or surface cannot be had is skipped, so the "texts" counter can be lower than the
            // number in the list.
            SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, t.utf8.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
            if (!s) continue;
            texts.push_back({SDL_CreateTextureFromSurface(renderer, s), SDL_Rect{static_cast<int>(t.pos.x), static_cast<int>(t.pos.y), s->w, s->h}});
            SDL_FreeSurface(s);
        }
    }
    ~RawFloor() {
        // Textures belong to the renderer and the renderer draws into the surface, so they are
        // released in that order.
        for (auto& t : texts) SDL_DestroyTexture(t.first);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw() {
        SDL_SetRenderDrawColor(renderer, 59, 123, 214, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(), static_cast<int>(idx.size()));
        for (auto& t : texts) SDL_RenderCopy(renderer, t.first, nullptr, &t.second);
        // SDL may only queue the calls above; the flush makes it draw them now, inside the time
        // taken around Draw.
        SDL_RenderFlush(renderer);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    std::vector<std::pair<SDL_Texture*, SDL_Rect>> texts;
};

void BM_RendererBesideRawSdl(benchmark::State& state) {
    Fixture& f = Shared();
    // The constructor copies vertices, indices and texts, so the Render calls in the loop cannot
    // alter what the floor draws.
    RawFloor raw(f.renderer.Build(f.scene, 1280, 720));
    std::vector<double> game, floor;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.renderer.Render(f.scene, f.target);
        // One reading ends the renderer's turn and starts the floor's. Alternating within each
        // iteration lets a slow spell of the machine weigh on both medians.
        auto t1 = std::chrono::steady_clock::now();
        raw.Draw();
        auto t2 = std::chrono::steady_clock::now();
        game.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        floor.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    double g = Median(game), r = Median(floor);
    state.counters["renderer_ms"] = g;
    state.counters["raw_sdl_ms"] = r;
    // 3 ms against 2 ms gives 1.5; a floor of 0 gives 0 instead of a division by zero.
    state.counters["ratio"] = r > 0 ? g / r : 0;
    state.counters["triangles"] = f.renderer.drawList().triangleCount();
    state.counters["texts"] = static_cast<double>(raw.texts.size());
}
BENCHMARK(BM_RendererBesideRawSdl)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
