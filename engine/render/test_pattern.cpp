/*
 * Builds a demo scene from nodes and renderer components, then keeps it moving. EngineTestPattern
 * creates one root node, puts camera, backdrop, shapes, line, comet, fountain and texts under it,
 * and last adds a TestPatternMotion to the root with references to the parts that move. From then
 * on Update computes the motion afresh from Time::time, so no error builds up from frame to frame.
 * The wave gets its points and the comet its place there, not in the builder.
 */
#include "engine/render/test_pattern.hpp"

#include <cmath>

#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/line_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/shape_art.hpp"
#include "engine/render/shape_renderer.hpp"
#include "engine/render/text_renderer.hpp"
#include "engine/render/trail_renderer.hpp"

namespace qv {
namespace {

Color Hex(const char* h) { return Color::FromHex(h); }

// Sways the string, walks the comet round its orbit and spins the star.
class TestPatternMotion : public Behaviour {
public:
    // Update tests each reference before use, so one that is unset is skipped and the others still
    // move.
    Ref<LineRenderer> wave;
    Ref<Node> comet;
    Ref<Node> star;
    Ref<Node> cloud;
    void Update() override {
        float t = Time::time;
        if (LineRenderer* l = wave.get()) {
            const int n = 24;
            l->SetPositionCount(n);
            for (int i = 0; i < n; ++i) {
                // Dividing by n - 1 makes the last point land exactly on the right end: i = 0
                // gives -6 and i = 23 gives 6. The product with 12.f comes first, which keeps the
                // division in floating point; i / (n - 1) alone would be 0 until the last point.
                float x = -6.f + 12.f * i / (n - 1);
                l->SetPosition(i, {x, -6.2f + 0.6f * std::sin(x * 0.9f + t * 3.f), 0});
            }
        }
        // An ellipse around (7.5, 2), 3 wide and 2 high to each side; at t = 0 the comet is at
        // (10.5, 2), and a lap takes 2 pi / 1.7, about 3.7 seconds.
        if (Node* c = comet.get()) c->SetLocalPosition({7.5f + 3.f * std::cos(t * 1.7f), 2.f + 2.f * std::sin(t * 1.7f), 0});
        if (Node* s = star.get()) s->SetLocalRotation(t * 40.f);
        // Drifts from x = -11 to -3 in 8 / 1.5, about 5.3 seconds, then jumps back. Only x is
        // written, so the height and depth set by the builder stay.
        if (Node* c = cloud.get()) c->SetLocalPositionX(-11.f + std::fmod(t * 1.5f, 8.f));
    }
};

const char* kCloudArt = R"({ "primitives": [
  { "kind": "ellipse", "centre": [0, 0], "size": [4.2, 1.6], "colour": "#ffffffee" },
  { "kind": "circle", "centre": [-0.9, 0.45], "radius": 0.9, "colour": "#ffffffee" },
  { "kind": "circle", "centre": [0.6, 0.6], "radius": 1.1, "colour": "#ffffffee" },
  { "kind": "ellipse", "centre": [0.1, -0.45], "size": [3.6, 0.5], "colour": "#dfe9f5ee" }
]})";

}  // namespace

Node* EngineTestPattern(Scene& scene) {
    Node* root = scene.CreateNode("EngineTestPattern");

    Node* camNode = scene.CreateNode("Main Camera", root);
    camNode->tag = "MainCamera";
    camNode->SetLocalPosition({0, 0, -10});
    Camera* cam = camNode->AddComponent<Camera>();
    cam->orthographicSize = 10.f;
    cam->backgroundColor = Hex("#203040");

    // Sky and ground.
    Node* bg = scene.CreateNode("Background", root);
    bg->SetLocalPosition({0, 0, 5});
    auto* sky = bg->AddComponent<ShapeRenderer>();
    sky->sortingLayer = "Background";
    // Sky and ground meet at y = -6: the sky spans 2 +- 8 and the ground -8 +- 2, together -10 to
    // 10. Moving or resizing one means adjusting the other, or a gap opens between them.
    sky->Add(ShapePrimitive::MakeRect({0, 2}, {80, 16}, Color::White()).Gradient(Hex("#3a7bd5"), Hex("#bfe3ff")));
    sky->Add(ShapePrimitive::MakeRect({0, -8}, {80, 4}, Hex("#4c9a3f")).Gradient(Hex("#5fb44a"), Hex("#2f6e2a")));
    sky->AddCircle({-13, 6.5f}, 1.6f, Hex("#ffe066"));
    sky->AddRing({-13, 6.5f}, 2.3f, 0.25f, Hex("#ffe06680"));

    Node* cloud = scene.CreateNode("Cloud", root);
    // The x here matches the start of the drift in TestPatternMotion, so change both together.
    cloud->SetLocalPosition({-11, 6, 4});
    auto* cloudArt = cloud->AddComponent<ShapeArt>();
    cloudArt->sortingLayer = "Background";
    cloudArt->sortingOrder = 1;
    cloudArt->LoadFromString(kCloudArt, "test pattern cloud");

    // A row of every primitive.
    Node* row = scene.CreateNode("Shapes", root);
    auto* shapes = row->AddComponent<ShapeRenderer>();
    shapes->AddRect({-12, 1}, {2, 2}, Hex("#e63946"));
    shapes->Add(ShapePrimitive::MakeRoundedRect({-9, 1}, {2.4f, 1.8f}, 0.5f, Hex("#f4a261")).Outline(Hex("#1d3557"), 0.12f));
    shapes->AddEllipse({-6, 1}, {2.6f, 1.6f}, Hex("#2a9d8f"));
    shapes->AddArc({-3, 1}, 1.2f, 30, 300, 0, Hex("#e9c46a"));
    shapes->AddArc({0, 1}, 1.2f, 90, -270, 0.35f, Hex("#8338ec"));
    // The corner at (3.2, 1) points inwards, so this outline checks that the fill copes with a
    // concave shape.
    shapes->AddPolygon({{2, 0}, {4, 0}, {4.5f, 1.2f}, {3, 2.3f}, {3.2f, 1}, {2, 1.8f}}, Hex("#06d6a0"));
    // A stick figure of round-ended thick lines.
    Color ink = Hex("#1b1b1b");
    shapes->AddCircle({-3, -2.2f}, 0.55f, ink);
    shapes->AddCapsule({-3, -2.8f}, {-3, -4.6f}, 0.28f, ink);
    shapes->AddCapsule({-3, -3.2f}, {-2, -3.9f}, 0.22f, ink);
    shapes->AddCapsule({-3, -3.2f}, {-4.1f, -3.6f}, 0.22f, ink);
    // Both legs are one stroke from foot to foot; its middle point (-3, -4.6) is where the body
    // capsule ends.
    shapes->AddPolyline({{-3.7f, -5.8f}, {-3.3f, -5.2f}, {-3, -4.6f}, {-2.6f, -5.3f}, {-2.3f, -5.8f}}, 0.24f, ink);

    // The same figure mirrored by its parent, to show negative scale.
    Node* mirror = scene.CreateNode("Mirrored", root);
    // The scale flips x and the position then shifts it by -1: the figure's centre line at x = -3
    // lands at 3 - 1 = 2, so the copy stands beside the original instead of over it.
    mirror->SetLocalScale({-1, 1, 1});
    mirror->SetLocalPosition({-1, 0, 0});
    auto* mshapes = mirror->AddComponent<ShapeRenderer>();
    // Starts at 6 to skip the six shapes added before the figure (indices 0 to 5, rectangle to
    // polygon). A shape inserted ahead of the figure shifts its head to another index, and this
    // number has to follow.
    for (int i = 6; i < static_cast<int>(shapes->primitives.size()); ++i) mshapes->Add(shapes->primitives[static_cast<size_t>(i)]);
    mshapes->tint = Hex("#ffffffb0");

    Node* starNode = scene.CreateNode("Star", root);
    starNode->SetLocalPosition({7, 1, 0});
    auto* star = starNode->AddComponent<ShapeRenderer>();
    // Centred on the node's own origin, so that turning the node spins the star in place rather
    // than swinging it around.
    star->Add(ShapePrimitive::MakeStar({0, 0}, 1.3f, 0.55f, 5, Color::White()).Gradient(Hex("#ffd166"), Hex("#ef476f")).Outline(ink, 0.08f));

    // A moving polyline (the string of a bow would be this).
    Node* waveNode = scene.CreateNode("Wave", root);
    auto* wave = waveNode->AddComponent<LineRenderer>();
    wave->startWidth = 0.35f;
    wave->endWidth = 0.08f;
    wave->startColor = Hex("#ff006e");
    wave->endColor = Hex("#3a86ff");

    // A comet with a trail and sparks.
    Node* comet = scene.CreateNode("Comet", root);
    // Head, trail and sparks sit on the same node, so moving that node is enough to carry all
    // three along.
    auto* head = comet->AddComponent<ShapeRenderer>();
    head->AddCircle({0, 0}, 0.3f, Hex("#ffbe0b"));
    head->sortingOrder = 2;
    auto* trail = comet->AddComponent<TrailRenderer>();
    // With a lap of about 3.7 seconds, 0.6 seconds of trail covers roughly a sixth of the orbit,
    // so the ribbon never catches its own tail.
    trail->time = 0.6f;
    trail->startWidth = 0.5f;
    trail->startColor = Hex("#ffbe0bd0");
    trail->endColor = Hex("#fb560700");
    auto* sparks = comet->AddComponent<ParticleSystem>();
    // World space leaves the sparks where they were emitted while the comet flies on; in local
    // space they would travel with it.
    sparks->simulationSpace = SimulationSpace::World;
    sparks->shape = EmitterShape::Circle;
    sparks->shapeRadius = 0.2f;
    // At 40 a second and at most 0.7 seconds of life, about 28 sparks are alive at once.
    sparks->rateOverTime = 40;
    sparks->startLifetime = {0.3f, 0.7f};
    sparks->startSpeed = {1.f, 3.f};
    sparks->startSize = {0.08f, 0.18f};
    sparks->startColor = {Hex("#fff3b0"), Hex("#ff9f1c")};
    sparks->colorOverLifetime = ColorGradient::Fade(Color::White(), Color::White().WithAlpha(0));
    sparks->particleShape = ParticleShape::Spark;
    sparks->gravityModifier = 0.3f;

    Node* fountain = scene.CreateNode("Fountain", root);
    fountain->SetLocalPosition({12, -6, 0});
    auto* fx = fountain->AddComponent<ParticleSystem>();
    fx->shapeAngle = 20;
    fx->rateOverTime = 25;
    fx->startSpeed = {6, 9};
    fx->startLifetime = {1.2f, 1.8f};
    fx->startSize = {0.2f, 0.45f};
    fx->startColor = {Hex("#ff595e"), Hex("#8ac926")};
    fx->gravityModifier = 0.8f;
    fx->rotationOverLifetime = {-180, 180};
    fx->particleShape = ParticleShape::Star;
    fx->sizeOverLifetime = FloatCurve::Linear(1.f, 0.2f);
    fx->bursts.push_back({0.f, 20, 30, 1, 0.f});

    // Text.
    struct Line {
        const char* text;
        Vec2 at;
        float size;
        const char* colour;
        bool bold;
    };
    // The Cyrillic and German letters take more than one byte each, so these lines also exercise
    // UTF-8 decoding; the source has to stay saved as UTF-8.
    const Line lines[] = {
        {"Quiver engine test pattern", {0, 8.2f}, 1.1f, "#ffffff", true},
        {"Привет, мир!", {-8, -8.6f}, 0.9f, "#fefae0", false},
        {"Größe: Äpfel & Übung", {7, -8.6f}, 0.9f, "#fefae0", false},
        {"-150", {7, 4.2f}, 1.2f, "#ffd60a", true},
    };
    for (const Line& l : lines) {
        Node* tn = scene.CreateNode(std::string("Text ") + l.text, root);
        tn->SetLocalPosition({l.at.x, l.at.y, 0});
        auto* tr = tn->AddComponent<TextRenderer>();
        tr->text = l.text;
        tr->fontSize = l.size;
        tr->color = Hex(l.colour);
        tr->bold = l.bold;
        // TextRenderer draws an outline only when its alpha is above 0, and its default is clear,
        // so it has to be set here.
        tr->outlineColor = Hex("#000000c0");
        tr->sortingOrder = 10;
    }

    auto* motion = root->AddComponent<TestPatternMotion>();
    // The wave is handed over as its LineRenderer because Update rewrites its points; the other
    // three are nodes, since only their transforms change.
    motion->wave = wave;
    motion->comet = comet;
    motion->star = starNode;
    motion->cloud = cloud;
    return root;
}

}  // namespace qv
